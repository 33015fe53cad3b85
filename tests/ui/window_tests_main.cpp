/*
 * Runs the one test class named by the first argument, inside the kind of application it was
 * registered with, using a registry that static initialisers have filled before main starts.
 */
#include <QApplication>
#include <QCoreApplication>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "window_tests.h"

namespace quimbel::testing {
namespace {

struct Registered {
  TestApplication application;
  TestRun run;
};

// Built on the first call, because registrations come from static initialisers in several source
// files, whose relative order is not fixed.
std::map<std::string, Registered, std::less<>>& Registry() {
  static std::map<std::string, Registered, std::less<>> registry;
  return registry;
}

}  // namespace

bool RegisterWindowTest(std::string_view source_file, TestApplication application, TestRun run) {
  // Without a slash, npos + 1 wraps to 0 and the whole name stays. "tests/ui/web_box_test.cpp"
  // ends up as "web_box_test".
  std::string_view name = source_file.substr(source_file.find_last_of('/') + 1);
  name = name.substr(0, name.find('.'));
  // If two files share a name, the first one registered stays, as emplace does not overwrite.
  Registry().emplace(std::string(name), Registered{application, std::move(run)});
  return true;
}

}  // namespace quimbel::testing

int main(int argc, char** argv) {
  using quimbel::testing::Registry;
  using quimbel::testing::TestApplication;
  const auto found = argc > 1 ? Registry().find(std::string_view(argv[1])) : Registry().end();
  if (found == Registry().end()) {
    std::fputs("Usage: window_tests NAME [Qt Test options]; NAME one of:\n", stderr);
    for (const auto& [name, test] : Registry()) std::fprintf(stderr, "  %s\n", name.c_str());
    return 2;
  }
  // Qt Test reads the options after the name.
  argv[1] = argv[0];
  // `window_tests web_box_test -v2` is now `window_tests -v2`.
  --argc;
  ++argv;
  // As QTEST_MAIN and QTEST_GUILESS_MAIN make it.
  std::unique_ptr<QCoreApplication> app;
  switch (found->second.application) {
    case TestApplication::Widgets:
      app = std::make_unique<QApplication>(argc, argv);
      break;
    case TestApplication::Core:
      app = std::make_unique<QCoreApplication>(argc, argv);
      break;
    case TestApplication::None:
      break;
  }
  if (app) app->setAttribute(Qt::AA_Use96Dpi, true);
  return found->second.run(argc, argv);
}
