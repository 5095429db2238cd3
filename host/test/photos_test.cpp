/*
 * Exercises photo storage on real files: each test that touches the disk gets its own TempFolder,
 * stores or plants files there, then looks at the results through getPhoto, readPhoto, listPhotos
 * or a plain directory listing. The rule behind most tests is that an id owns at most one file,
 * whose extension tells the image type. The listing matters because leftovers, such as a temporary
 * or a photo of the former type, would not show in the return values.
 */
#include <gtest/gtest.h>

#include "files.hpp"
#include "photos.hpp"
#include "temp_folder.hpp"

namespace {

// Directory iteration has no defined order, so the names are sorted before tests compare them with
// a fixed list. Sub-folders are listed too.
std::vector<std::string> filesIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The id is what stands before one of the lower-case extensions png, jpg or webp, and it must
// satisfy the id rule itself, so a second dot or a space gives nullopt.
TEST(PhotoIdOfFile, CountsOnlyExactPhotoNames) {
  struct Case {
    std::string_view name;
    std::optional<std::string> id;
  };
  const Case cases[] = {
      {"a.png", "a"},
      {"p12-x_Y.jpg", "p12-x_Y"},
      {"o1.webp", "o1"},
      {"a.PNG", std::nullopt},
      {"a.jpeg", std::nullopt},
      {"a.b.png", std::nullopt},
      {".png", std::nullopt},
      {"a.png.tmp", std::nullopt},
      {"png", std::nullopt},
      {"a b.png", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(photoIdOfFile(c.name), c.id) << c.name;
}

// The ids come back without extensions and in byte order, which puts "B" (0x42) before "a" (0x61).
TEST(ListPhotos, SortsAndFiltersTheFolder) {
  TempFolder folder;
  for (const char* name : {"b.png", "a.PNG", "a.b.png", ".png", "c.png.tmp", "a.jpg", "B.webp", "notes.txt"}) {
    folder.write(name);
  }
  std::filesystem::create_directory(folder.path() / "d.png");  // listed like a file; the page never makes one
  EXPECT_EQ(listPhotos(folder.path()), (std::vector<std::string>{"B", "a", "b", "d"}));
  // A folder that does not exist yet counts as empty and is no error.
  EXPECT_EQ(listPhotos(folder.path() / "missing"), std::vector<std::string>{});
}

// The texts tell three stages apart: a bad id or a payload without a comma, then a header that is
// not exactly one of the supported types, then base64 that does not decode. A second comma belongs
// to the data and spoils it.
TEST(PutPhoto, RefusesBadPhotosWithTheirTexts) {
  TempFolder folder;
  struct Case {
    std::string id, payload, error;
  };
  const Case cases[] = {
      {"bad.id", "data:image/png;base64,AA==", "Invalid photo"},
      {"", "data:image/png;base64,AA==", "Invalid photo"},
      {"a", "data:image/png;base64", "Invalid photo"},
      {"a", "data:image/gif;base64,AA==", "Unsupported photo format"},
      {"a", "data:image/png,AA==", "Unsupported photo format"},
      {"a", "DATA:image/png;base64,AA==", "Unsupported photo format"},
      {"a", "data:image/png;base64,A", "Invalid photo data"},
      {"a", "data:image/png;base64,AA==,", "Invalid photo data"},
  };
  for (const auto& c : cases) {
    const auto stored = putPhoto(folder.path(), c.id, c.payload);
    ASSERT_FALSE(stored) << c.id << " " << c.payload;
    EXPECT_EQ(stored.error(), c.error) << c.payload;
  }
  // A refusal must leave nothing behind, not even a temporary file.
  EXPECT_EQ(filesIn(folder.path()), std::vector<std::string>{});
}

TEST(PutPhoto, LeavesOneFilePerIdAndReadsBack) {
  TempFolder folder;
  // Line breaks inside the base64 are dropped, so "iVBO\r\nRw==" reads back as "iVBORw==".
  ASSERT_TRUE(putPhoto(folder.path(), "p1", "data:image/png;base64,iVBO\r\nRw=="));
  EXPECT_EQ(getPhoto(folder.path(), "p1"), "data:image/png;base64,iVBORw==");
  // The new type means a new file name, p1.jpg, so storing it must also remove p1.png; otherwise
  // one id would have two files.
  ASSERT_TRUE(putPhoto(folder.path(), "p1", "data:image/jpeg;base64,/9j/"));
  EXPECT_EQ(filesIn(folder.path()), std::vector<std::string>{"p1.jpg"});
  EXPECT_EQ(getPhoto(folder.path(), "p1"), "data:image/jpeg;base64,/9j/");
  // Empty data is valid base64 for zero bytes and is stored like any other photo.
  ASSERT_TRUE(putPhoto(folder.path(), "p1", "data:image/webp;base64,"));
  EXPECT_EQ(filesIn(folder.path()), std::vector<std::string>{"p1.webp"});
  EXPECT_EQ(getPhoto(folder.path(), "p1"), "data:image/webp;base64,");
}

TEST(PutPhoto, KeepsTheOldPhotoWhenTheNewOneCannotBeWritten) {
  TempFolder folder;
  ASSERT_TRUE(putPhoto(folder.path(), "p1", "data:image/png;base64,AQID"));
  // A folder in the way of the new file makes its write fail.
  std::filesystem::create_directory(folder.path() / "p1.jpg");
  // The old file may go only after the new one is in place. With the order reversed, this failed
  // write would lose p1.png.
  const auto stored = putPhoto(folder.path(), "p1", "data:image/jpeg;base64,BAUG");
  EXPECT_FALSE(stored);
  EXPECT_EQ(getPhoto(folder.path(), "p1"), "data:image/png;base64,AQID");
}

// The files planted here exist on disk, so only the id rule can keep them out of reach: 41
// characters is one over the limit, and a dot or slash is not allowed in an id.
TEST(GetAndDeletePhoto, IgnoreIdsThatBreakTheRule) {
  TempFolder folder;
  folder.write("secret.png", "s");
  folder.write(std::string(41, 'x') + ".png", "x");
  EXPECT_EQ(getPhoto(folder.path() / "sub", "../secret"), std::nullopt);
  EXPECT_EQ(getPhoto(folder.path(), std::string(41, 'x')), std::nullopt);
  deletePhoto(folder.path(), std::string(41, 'x'));
  deletePhoto(folder.path(), "secret.png");
  EXPECT_EQ(filesIn(folder.path()).size(), 2u);
  deletePhoto(folder.path(), "secret");
  deletePhoto(folder.path(), "never-there");
  EXPECT_EQ(filesIn(folder.path()).size(), 1u);
}

TEST(WriteAtomic, ReplacesTheFileAndLeavesNoTemporary) {
  TempFolder folder;
  const auto file = folder.write("wardrobe.json", "old");
  ASSERT_TRUE(writeAtomic(file, "new"));
  EXPECT_EQ(readFile(file).value(), std::optional<std::string>("new"));
  EXPECT_EQ(filesIn(folder.path()), std::vector<std::string>{"wardrobe.json"});
  // A missing file is a successful read that yields nullopt, which keeps it apart from a read that
  // failed.
  EXPECT_EQ(readFile(folder.path() / "missing.json").value(), std::nullopt);
  // The parent folder is not created on demand, so the write reports failure.
  EXPECT_FALSE(writeAtomic(folder.path() / "no-such-folder" / "x.json", "x"));
}

TEST(ReadPhoto, GivesTheBytesWithTheTypeOfTheirExtension) {
  TempFolder folder;
  // The length 9 is given because a string built from the bare literal would end at the zero byte
  // and hold only "RIFF".
  folder.write("a.webp", std::string("RIFF\0WEBP", 9));
  folder.write("b.jpg", "jpeg bytes");
  folder.write("c.gif", "gif bytes");
  const auto webp = readPhoto(folder.path(), "a");
  ASSERT_TRUE(webp);
  EXPECT_EQ(webp->bytes, std::string("RIFF\0WEBP", 9));
  EXPECT_EQ(webp->mediaType, "image/webp");
  EXPECT_EQ(readPhoto(folder.path(), "b")->mediaType, "image/jpeg");
  for (const char* id : {"c", "missing", "b.jpg", "../b", ""}) EXPECT_FALSE(readPhoto(folder.path(), id)) << id;
}

}  // namespace
