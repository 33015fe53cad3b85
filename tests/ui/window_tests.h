// The window's Qt Test classes are one program, compiled a few files together, so that
// Qt Widgets' headers are parsed a few times rather than once a class. Each class
// still runs in a process of its own, as with QTEST_MAIN: `window_tests NAME [options]`
// runs the class registered in NAME.cpp.
#pragma once

#include <QTest>
#include <functional>
#include <string_view>

namespace quimbel::testing {

// The application a class runs in, as QTEST_MAIN, QTEST_GUILESS_MAIN and
// QTEST_APPLESS_MAIN give it.
enum class TestApplication { Widgets, Core, None };

using TestRun = std::function<int(int argc, char** argv)>;

// Registers the class run by `run` under the name of its source file, without folder
// and extension. Returns true, for a static initialiser.
bool RegisterWindowTest(std::string_view source_file, TestApplication application, TestRun run);

}  // namespace quimbel::testing

#define QUIMBEL_WINDOW_TEST(TestClass, application)                                         \
  static const bool TestClass##Registered = quimbel::testing::RegisterWindowTest(           \
      __FILE__, quimbel::testing::TestApplication::application, [](int argc, char** argv) { \
        TestClass test;                                                                     \
        return QTest::qExec(&test, argc, argv);                                             \
      });
