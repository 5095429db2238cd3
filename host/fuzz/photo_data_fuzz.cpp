// Photo data and names: base64 in both directions, and photo ids and file names.
#include "fuzz_support.hpp"
#include "photos.hpp"
#include "text.hpp"

// The same input serves in turn as raw bytes to encode, as base64 to decode and as a photo id or
// file name.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = asText(data, size);

  const std::string encoded = base64Encode(text);
  require(encoded.size() % 4 == 0, "base64 comes in groups of four", encoded);
  require(base64Decode(encoded) == std::string(text), "base64 decodes to what was encoded", encoded);

  if (const auto decoded = base64Decode(text)) {
    // Line breaks do not count towards the groups of four. "TQ==" and a line feed make 4
    // characters and decode to 1 byte: at most 3, and with the 2 padding characters at least 3.
    std::size_t characters = 0;
    for (const char c : text) characters += c != '\r' && c != '\n';
    require(characters % 4 == 0 && decoded->size() <= characters / 4 * 3 && decoded->size() + 2 >= characters / 4 * 3,
            "decoded base64 has three bytes for every four characters, less its padding", text);
    // Compared as data, not as text, since line breaks in the input are not kept by decoding.
    require(base64Decode(base64Encode(*decoded)) == decoded, "decoded data encodes and decodes to itself", text);
  }

  if (const auto id = photoIdOfFile(text)) {
    require(isPhotoId(*id), "a photo file names a valid id", text);
    require(text == *id + ".png" || text == *id + ".jpg" || text == *id + ".webp", "a photo file is its id and an extension", text);
  }
  if (isPhotoId(text)) {
    for (const char* extension : {".png", ".jpg", ".webp"}) {
      require(photoIdOfFile(std::string(text) + extension) == std::string(text), "every id's file names it back", text);
    }
  } else {
    require(!photoIdOfFile(std::string(text) + ".png"), "a file of an invalid id is no photo", text);
  }
  return 0;
}
