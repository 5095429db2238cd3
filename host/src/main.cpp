// Start-up order and exit statuses of the Vestrolande host.

#include <array>
#include <cstdio>
#include <thread>

#include "fatal.hpp"
#include "files.hpp"
#include "flags.hpp"
#include "instance.hpp"
#include "lifetime.hpp"
#include "paths.hpp"
#include "platform.hpp"
#include "router.hpp"
#include "server.hpp"
#include "settings.hpp"
#include "text.hpp"
#include "window.hpp"

namespace {

Result<std::filesystem::path> chooseDataFolder(const std::string& dataFlag) {
  if (dataFlag.empty()) return platform::defaultDataFolder();
  std::error_code error;
  const auto absolute = std::filesystem::absolute(pathFromUtf8(dataFlag), error);
  if (error) return Failure{error.message()};
  return cleanFolderPath(absolute);
}

std::string windowAddress(std::uint16_t port) { return "http://127.0.0.1:" + std::to_string(port) + "/"; }

}  // namespace

int main(int argc, char** argv) {
  platform::keepFreedMemoryForReuse();
  const std::vector<std::string> arguments = platform::commandLine(argc, argv);
  const std::string programName = arguments.empty() ? "vestrolande" : arguments.front();
  const FlagsOutcome parsed =
      parseFlags(std::vector<std::string>(arguments.begin() + std::min<std::size_t>(arguments.size(), 1), arguments.end()));
  if (parsed.kind == FlagsOutcome::Kind::Help) {
    std::fputs(usageText(programName).c_str(), stderr);
    return 0;
  }
  if (parsed.kind == FlagsOutcome::Kind::Invalid) {
    std::fputs((parsed.complaint + "\n" + usageText(programName)).c_str(), stderr);
    return 2;
  }
  const Flags& flags = parsed.flags;

  HostValues host;
  auto dataFolder = chooseDataFolder(flags.data);
  if (!dataFolder) fatal("Vestrolande could not find a folder for your wardrobe: " + dataFolder.error());
  host.dataFolder = std::move(dataFolder).value();
  host.photosFolder = host.dataFolder / pathFromUtf8(settings::kPhotosFolder);
  if (auto created = platform::createPrivateFolders(host.photosFolder); !created) {
    fatal("Vestrolande could not create its data folder:\n" + utf8FromPath(host.dataFolder) + "\n\n" +
          created.error());
  }
  const auto instanceFile = host.dataFolder / pathFromUtf8(settings::kInstanceFile);

  Lifetime lifetime;
  SystemClock clock;

  if (!flags.serve) {
    if (const auto port = runningInstance(instanceFile)) {
      auto opened = openWindow(windowAddress(*port), false, host, lifetime, clock);
      if (!opened) fatal(opened.error());
      return 0;
    }
  }

  auto listening = Server::listen();
  if (!listening) fatal("Vestrolande could not start: " + listening.error());
  std::unique_ptr<Server> server = std::move(listening).value();
  host.expectedHost = "127.0.0.1:" + std::to_string(server->port());

  std::array<unsigned char, 32> tokenBytes{};
  if (auto random = platform::secureRandom(tokenBytes); !random) fatal("Vestrolande could not start: " + random.error());
  host.token = hexLower(tokenBytes);
  if (auto random = platform::secureRandom(tokenBytes); !random) fatal("Vestrolande could not start: " + random.error());
  host.photoKey = hexLower(tokenBytes);
  host.photoCookie = "vestrolande-photos-" + std::to_string(server->port());
  lifetime.activity.exchange(clock.now());

  Router router(host, lifetime, clock);
  server->start(router);
  // Without the record a second start cannot find this one, but this one still works.
  (void)writeAtomic(instanceFile, formatInstanceRecord({server->port(), host.token, platform::currentProcessId()}));

  const std::string address = windowAddress(server->port());
  if (flags.serve) {
    std::fputs((address + "\ndata: " + utf8FromPath(host.dataFolder) + "\n").c_str(), stdout);
    std::fflush(stdout);
    for (;;) std::this_thread::sleep_for(std::chrono::hours(24));
  }

  auto window = openWindow(address, true, host, lifetime, clock);
  if (!window) {
    server->close();
    std::error_code ignored;
    std::filesystem::remove(instanceFile, ignored);
    fatal(window.error());
  }
  runWatchdog(lifetime, clock);
  shutDown(lifetime, [&] { server->close(); }, instanceFile);
  return 0;
}
