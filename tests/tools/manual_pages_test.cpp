// The manual pages of quimbel and quimbel-render against the programs themselves: the
// options, exit statuses, environment variables and files each page names are those
// the program has, reads and makes, tried by running it.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "program_run.h"
#include "tools/output_file.h"
#include "tools/render_commands.h"
#include "tools/render_options.h"

namespace quimbel::manual_pages_test {
namespace {

using namespace quimbel::testing;

// ---- Reading a page -------------------------------------------------------------------

// The words of a macro line, quoted ones kept whole.
std::vector<std::string> MacroArguments(const std::string& rest) {
  std::vector<std::string> words;
  std::string word;
  bool quoted = false, started = false;
  for (const char c : rest) {
    if (c == '"') {
      quoted = !quoted;
      started = true;
    } else if (c == ' ' && !quoted) {
      if (started) words.push_back(word);
      word.clear();
      started = false;
    } else {
      word.push_back(c);
      started = true;
    }
  }
  if (started) words.push_back(word);
  return words;
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) {
    text.replace(at, from.size(), to);
  }
}

// One line of roff as it reads: font macros joined as they print, escapes undone.
std::string Plain(const std::string& line) {
  std::string text = line;
  static const std::set<std::string> fonts{"B", "I", "BR", "BI", "IB", "IR", "RB", "RI"};
  const std::size_t space = line.find(' ');
  const std::string macro = line.starts_with(".") ? line.substr(1, space - 1) : "";
  if (fonts.contains(macro)) {
    const std::vector<std::string> words =
        MacroArguments(space == std::string::npos ? "" : line.substr(space + 1));
    const bool alternating = macro.size() == 2;
    text.clear();
    for (const std::string& word : words) {
      if (!text.empty() && !alternating) text += " ";
      text += word;
    }
  } else if (line.starts_with(".")) {
    return "";
  }
  for (const char* font : {"\\fB", "\\fI", "\\fR", "\\fP"}) ReplaceAll(text, font, "");
  ReplaceAll(text, "\\-", "-");
  ReplaceAll(text, "\\(aq", "'");
  ReplaceAll(text, "\\(dq", "\"");
  ReplaceAll(text, "\\ ", " ");
  ReplaceAll(text, "\\e", "\\");
  return text;
}

struct Section {
  std::vector<std::string> tags;  // of its .TP items, as they read
  std::string text;               // all of it, as it reads
};

// The page's sections by name.
std::map<std::string, Section> ReadPage(const fs::path& path) {
  std::map<std::string, Section> sections;
  Section* section = nullptr;
  bool tag_next = false;
  std::istringstream lines(FileText(path));
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with(".SH ")) {
      std::string name = line.substr(4);
      name.erase(std::remove(name.begin(), name.end(), '"'), name.end());
      section = &sections[name];
      continue;
    }
    if (!section) continue;
    if (line == ".TP") {
      tag_next = true;
      continue;
    }
    const std::string plain = Plain(line);
    if (tag_next) {
      section->tags.push_back(plain);
      tag_next = false;
    }
    if (!plain.empty()) section->text += plain + " ";
  }
  return sections;
}

const fs::path kRenderPage = QUIMBEL_MANUAL_PAGE;
const fs::path kWindowPage = fs::path(QUIMBEL_MANUAL_PAGE).parent_path() / "quimbel.1";

// Options as the pages and the usage text write them: "-o", "--tone", "-platform".
std::set<std::string> OptionsIn(const std::string& text) {
  std::set<std::string> options;
  for (std::size_t at = 0; (at = text.find('-', at)) != std::string::npos;) {
    const bool starts_a_word =
        at == 0 || std::string_view(" \t[,|(").find(text[at - 1]) != std::string_view::npos;
    const std::size_t name = text[at + 1] == '-' ? at + 2 : at + 1;
    std::size_t end = name;
    while (end < text.size() && (std::islower(static_cast<unsigned char>(text[end])) ||
                                 (end > name && text[end] == '-'))) {
      ++end;
    }
    if (starts_a_word && end > name) options.insert(text.substr(at, end - at));
    at = std::max(end, at + 1);
  }
  return options;
}

std::set<std::string> TagOptions(const Section& section) {
  std::set<std::string> options;
  for (const std::string& tag : section.tags) {
    if (tag == "--") options.insert(tag);
    options.merge(OptionsIn(tag));
  }
  return options;
}

// ---- Options and commands -------------------------------------------------------------

std::string ParsedError(const std::vector<std::string>& args) {
  const std::vector<std::string_view> views(args.begin(), args.end());
  const ParsedArguments parsed = ParseArguments(views);
  const auto* error = std::get_if<ArgumentError>(&parsed);
  return error ? error->message : "";
}

TEST(RenderPage, NamesTheOptionsOfTheProgram) {
  const auto page = ReadPage(kRenderPage);
  ASSERT_TRUE(page.contains("OPTIONS"));
  const std::set<std::string> listed = TagOptions(page.at("OPTIONS"));
  EXPECT_FALSE(listed.empty());
  // --help and the page give the same options, each of them the program's.
  std::set<std::string> in_usage = OptionsIn(std::string(kUsage));
  if (kUsage.find("\n  -- ") != std::string_view::npos) in_usage.insert("--");
  for (const std::string& option : in_usage) {
    EXPECT_TRUE(listed.contains(option)) << option << " of --help is not in OPTIONS";
  }
  for (const std::string& option : listed) {
    EXPECT_TRUE(in_usage.contains(option)) << option << " of OPTIONS is not in --help";
    EXPECT_EQ(ParsedError({option}).find("unknown option"), std::string::npos)
        << option << " is in OPTIONS but not an option of the program";
  }
}

TEST(RenderPage, NamesTheCommandsOfTheProgram) {
  const auto page = ReadPage(kRenderPage);
  ASSERT_TRUE(page.contains("SYNOPSIS"));
  // The word after each "quimbel-render ", if it is one of lower-case letters.
  const auto commands = [](const std::string& text) {
    std::set<std::string> names;
    const std::string program = "quimbel-render ";
    for (std::size_t at = 0; (at = text.find(program, at)) != std::string::npos;) {
      at += program.size();
      std::size_t end = at;
      while (end < text.size() && std::islower(static_cast<unsigned char>(text[end]))) ++end;
      if (end > at) names.insert(text.substr(at, end - at));
    }
    return names;
  };
  const std::set<std::string> in_page = commands(page.at("SYNOPSIS").text);
  const std::set<std::string> in_usage = commands(std::string(kUsage));
  EXPECT_EQ(in_page, in_usage);
  for (const std::string& name : in_page) {
    EXPECT_EQ(ParsedError({name}).find("unknown command"), std::string::npos) << name;
  }
}

// The window program's page says it reads no command line, and names Qt's options as
// ones that change nothing: with no display to reach, each gives what no argument
// gives, where an option obeyed (-platform offscreen) would open a window.
TEST(WindowPage, NamesOptionsThatChangeNothing) {
  const auto page = ReadPage(kWindowPage);
  ASSERT_TRUE(page.contains("OPTIONS"));
  const Section& options = page.at("OPTIONS");
  EXPECT_TRUE(options.tags.empty()) << "the page lists options of the program";
  EXPECT_NE(options.text.find("reads no command line"), std::string::npos) << options.text;
  const std::set<std::string> named = OptionsIn(options.text);
  EXPECT_TRUE(named.contains("-platform")) << options.text;

  TestFolder folder;
  fs::create_directory(folder.Path() / "run");
  fs::permissions(folder.Path() / "run", fs::perms::owner_all, fs::perm_options::replace);
  const auto run = [&](std::vector<std::string> args) {
    args.insert(args.begin(), QUIMBEL_PROGRAM);
    return RunToEnd({.args = args,
                     .environment = std::vector<std::string>{"HOME=" + folder.Path().string(),
                                                             "XDG_RUNTIME_DIR=" +
                                                                 (folder.Path() / "run").string()},
                     .folder = folder.Path()});
  };
  const Ending plain = run({});
  ASSERT_EQ(plain.code, 1) << Describe(plain);
  for (const std::string& option : named) {
    const Ending ending = run({option, "offscreen"});
    EXPECT_FALSE(ending.signalled) << option << ": " << Describe(ending);
    EXPECT_EQ(ending.code, plain.code) << option << ": " << Describe(ending);
    EXPECT_EQ(ending.err, plain.err) << option;
  }
}

// ---- Exit statuses --------------------------------------------------------------------

struct StatusCase {
  const char* name;
  bool window;  // quimbel, else quimbel-render
  int status;
  std::vector<std::string> args;  // a run that ends with it
};

void PrintTo(const StatusCase& c, std::ostream* os) { *os << c.name; }

class ExitStatus : public ::testing::TestWithParam<StatusCase> {};

std::set<int> ListedStatuses(const fs::path& page_path) {
  const auto page = ReadPage(page_path);
  std::set<int> statuses;
  if (!page.contains("EXIT STATUS")) return statuses;
  for (const std::string& tag : page.at("EXIT STATUS").tags) statuses.insert(std::stoi(tag));
  return statuses;
}

TEST_P(ExitStatus, IsOnThePageAndGivenByTheProgram) {
  const StatusCase& c = GetParam();
  EXPECT_TRUE(ListedStatuses(c.window ? kWindowPage : kRenderPage).contains(c.status));
  TestFolder folder;
  fs::create_directory(folder.Path() / "run");
  fs::permissions(folder.Path() / "run", fs::perms::owner_all, fs::perm_options::replace);
  std::vector<std::string> args{c.window ? QUIMBEL_PROGRAM : QUIMBEL_RENDER_PROGRAM};
  args.insert(args.end(), c.args.begin(), c.args.end());
  const Ending ending =
      RunToEnd({.args = args,
                .environment =
                    std::vector<std::string>{"HOME=" + folder.Path().string(),
                                             "XDG_RUNTIME_DIR=" + (folder.Path() / "run").string()},
                .folder = folder.Path()});
  EXPECT_FALSE(ending.signalled) << Describe(ending);
  EXPECT_EQ(ending.code, c.status) << Describe(ending);
}

// The window program's 0, the window closed, needs a window manager: e2e.window_manager.
INSTANTIATE_TEST_SUITE_P(
    Statuses, ExitStatus,
    ::testing::Values(
        StatusCase{"RenderWritten", false, kExitOk, {"clips", "."}},
        StatusCase{"RenderHelp", false, kExitOk, {"--help"}},
        StatusCase{"RenderNotWritten", false, kExitFileError, {"clips", "missing/new"}},
        StatusCase{"RenderBadCommandLine", false, kExitUsage, {"sequence"}},
        StatusCase{"RenderTooLong",
                   false,
                   kExitUsage,
                   {"sequence", "1", "--tone", "50", "--passes", "2147483647", "-o", "f"}},
        StatusCase{"WindowWithoutDisplay", true, 1, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ExitStatuses, AreAllOnThePages) {
  EXPECT_EQ(ListedStatuses(kRenderPage), (std::set<int>{kExitOk, kExitFileError, kExitUsage}));
  EXPECT_EQ(ListedStatuses(kWindowPage), (std::set<int>{0, 1}));
  // Ended by a signal, quimbel-render ends by the same one (render_signals_test).
  const std::string text = ReadPage(kRenderPage).at("EXIT STATUS").text;
  for (const char* name : {"SIGINT", "SIGTERM", "SIGHUP"}) {
    EXPECT_NE(text.find(name), std::string::npos) << name;
  }
}

// ---- Environment ----------------------------------------------------------------------

std::set<std::string> ListedVariables(const fs::path& page_path) {
  const auto page = ReadPage(page_path);
  std::set<std::string> variables;
  if (!page.contains("ENVIRONMENT")) return variables;
  for (const std::string& tag : page.at("ENVIRONMENT").tags) {
    std::string name;
    for (const char c : tag + " ") {
      if (std::isupper(static_cast<unsigned char>(c)) || (!name.empty() && c == '_')) {
        name.push_back(c);
      } else {
        if (name.size() > 1) variables.insert(name);
        name.clear();
      }
    }
  }
  return variables;
}

// A variable of the window program's page, and how its effect is seen: in the line
// that says no display answers, in the folder the sound library makes when it looks for
// the user's server, or in a connection to the server named.
enum class Seen { NoDisplayLine, SoundFolder, ServerConnection };

struct VariableCase {
  const char* name;
  std::string variable;
  std::string value;  // {runtime}: the runtime folder; {server}: a socket of the test's
  Seen seen;
  std::string message;  // part of the no-display line
};

void PrintTo(const VariableCase& c, std::ostream* os) { *os << c.name; }

class WindowVariable : public ::testing::TestWithParam<VariableCase> {};

// Waits up to 60 s for `done`, while the child runs.
template <typename Done>
bool Await(const Child& child, Done done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!done() && std::chrono::steady_clock::now() < deadline && child.Running()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return done();
}

TEST_P(WindowVariable, DoesWhatThePageSays) {
  const VariableCase& c = GetParam();
  EXPECT_TRUE(ListedVariables(kWindowPage).contains(c.variable));
  TestFolder folder;
  const fs::path runtime = folder.Path() / "run";
  fs::create_directory(runtime);
  fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
  const fs::path server = folder.Path() / "server";
  std::string value = c.value;
  ReplaceAll(value, "{runtime}", runtime.string());
  ReplaceAll(value, "{server}", server.string());

  // A sound server that only answers the door.
  int listener = -1;
  if (c.seen == Seen::ServerConnection) {
    listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string name = server.string();
    ASSERT_LT(name.size(), sizeof address.sun_path);
    std::copy(name.begin(), name.end(), address.sun_path);
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 4), 0);
  }

  std::vector<std::string> environment{"HOME=" + folder.Path().string(),
                                       "XDG_RUNTIME_DIR=" + runtime.string()};
  if (c.seen != Seen::NoDisplayLine) environment.push_back("QT_QPA_PLATFORM=offscreen");
  std::erase_if(environment, [&](const std::string& s) { return s.starts_with(c.variable + "="); });
  environment.push_back(c.variable + "=" + value);
  Child child({.args = {QUIMBEL_PROGRAM}, .environment = environment, .folder = folder.Path()});

  switch (c.seen) {
    case Seen::NoDisplayLine: {
      const Ending ending = child.Wait();
      EXPECT_EQ(ending.code, 1) << Describe(ending);
      ExpectOneLine(ending.err, "quimbel", c.message);
      break;
    }
    case Seen::SoundFolder:
      EXPECT_TRUE(Await(child, [&] { return fs::exists(runtime / "pulse"); }));
      break;
    case Seen::ServerConnection: {
      int connection = -1;
      EXPECT_TRUE(Await(child, [&] {
        if (connection < 0) connection = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        return connection >= 0;
      })) << "no connection to the sound server named";
      if (connection >= 0) ::close(connection);
      // Straight to the server named: the user's own is not looked for.
      EXPECT_FALSE(fs::exists(runtime / "pulse"));
      break;
    }
  }
  if (listener >= 0) ::close(listener);
}

INSTANTIATE_TEST_SUITE_P(
    Variables, WindowVariable,
    ::testing::Values(
        VariableCase{"Display", "DISPLAY", ":250", Seen::NoDisplayLine, "\":250\""},
        VariableCase{"WaylandDisplay", "WAYLAND_DISPLAY", "wayland-250", Seen::NoDisplayLine,
                     "Wayland"},
        VariableCase{"SessionType", "XDG_SESSION_TYPE", "wayland", Seen::NoDisplayLine, "Wayland"},
        VariableCase{"Platform", "QT_QPA_PLATFORM", "nonesuch", Seen::NoDisplayLine,
                     "\"nonesuch\""},
        VariableCase{"RuntimeFolder", "XDG_RUNTIME_DIR", "{runtime}", Seen::SoundFolder, ""},
        VariableCase{"SoundServer", "PULSE_SERVER", "unix:{server}", Seen::ServerConnection, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WindowPage, NamesTheVariablesTried) {
  // Each one a row above, but the session bus: only a screen reader tells it.
  EXPECT_EQ(
      ListedVariables(kWindowPage),
      (std::set<std::string>{"DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE", "QT_QPA_PLATFORM",
                             "XDG_RUNTIME_DIR", "PULSE_SERVER", "DBUS_SESSION_BUS_ADDRESS"}));
}

// quimbel-render's page says it reads none: the same runs in two very different
// environments give the same results.
TEST(RenderPage, SaysItReadsNoEnvironmentAndItReadsNone) {
  const auto page = ReadPage(kRenderPage);
  ASSERT_TRUE(page.contains("ENVIRONMENT"));
  EXPECT_TRUE(ListedVariables(kRenderPage).empty());
  EXPECT_NE(page.at("ENVIRONMENT").text.find("reads no environment variables"), std::string::npos);

  const std::vector<std::vector<std::string>> runs{
      {"--help"},
      {"sequence", "1#", "--tone", "50", "-o", "out.wav"},
      {"sequence", "1", "--tone", "50", "-o", "out.wav"},
      {"clips", "missing/new"},
      {"sequence", "1", "--tone", "75", "-o", "x"},
      {"sequence", "1", "--tone", "50", "-o", "/dev/full"},
  };
  const std::vector<std::vector<std::string>> environments{
      {},
      {"LANG=de_DE.UTF-8", "LC_ALL=de_DE.UTF-8", "LANGUAGE=de", "TMPDIR=/nonexistent",
       "POSIXLY_CORRECT=1", "HOME=/nonexistent", "TZ=Pacific/Chatham", "PWD=/nonexistent",
       "MALLOC_PERTURB_=0"},
  };
  std::vector<std::string> results;
  for (const auto& environment : environments) {
    TestFolder folder;
    std::string result;
    for (const auto& run : runs) {
      std::vector<std::string> args{QUIMBEL_RENDER_PROGRAM};
      args.insert(args.end(), run.begin(), run.end());
      const Ending ending =
          RunToEnd({.args = args, .environment = environment, .folder = folder.Path()});
      result += Describe(ending) + " out " + std::to_string(std::hash<std::string>{}(ending.out));
      for (const std::string& name : Tree(folder.Path())) {
        result += " " + name + ":" +
                  std::to_string(std::hash<std::string>{}(FileText(folder.Path() / name)));
      }
      result += "\n";
    }
    results.push_back(result);
  }
  EXPECT_EQ(results[0], results[1]);
}

// ---- Files ----------------------------------------------------------------------------

// The window program, shown on Qt's offscreen platform with no sound server, makes in
// its home, runtime and working folders only what its page's FILES names.
TEST(WindowPage, NamesTheFilesItMakes) {
  const auto page = ReadPage(kWindowPage);
  ASSERT_TRUE(page.contains("FILES"));
  TestFolder folder;
  const fs::path home = folder.Path() / "home", runtime = folder.Path() / "run",
                 work = folder.Path() / "work";
  for (const fs::path& path : {home, runtime, work}) fs::create_directory(path);
  fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);

  // The FILES entries, where the test's folders stand for the variables and ~.
  std::set<std::string> listed;
  for (std::string tag : page.at("FILES").tags) {
    ReplaceAll(tag, "$XDG_RUNTIME_DIR/", runtime.string() + "/");
    ReplaceAll(tag, "~/", home.string() + "/");
    listed.insert(tag);
  }
  Child child({.args = {QUIMBEL_PROGRAM},
               .environment = std::vector<std::string>{"HOME=" + home.string(),
                                                       "XDG_RUNTIME_DIR=" + runtime.string(),
                                                       "QT_QPA_PLATFORM=offscreen"},
               .folder = work});
  Await(child, [&] { return fs::exists(runtime / "pulse"); });
  std::this_thread::sleep_for(std::chrono::seconds(1));
  ASSERT_TRUE(child.Running()) << Describe(child.Wait());

  for (const fs::path& root : {home, runtime, work}) {
    for (const std::string& name : Tree(root)) {
      const std::string path = (root / name).string();
      // A folder on the way to a listed file counts as listed.
      const bool named = std::any_of(listed.begin(), listed.end(), [&](const std::string& entry) {
        return entry == path || (path.ends_with('/') && entry.starts_with(path));
      });
      EXPECT_TRUE(named) << path << " is not in FILES";
    }
  }
}

// quimbel-render's FILES names the hidden file made where the file system cannot make
// one without a name; made here as the program makes it.
TEST(RenderPage, NamesTheHiddenFileOfTheFallback) {
  const auto page = ReadPage(kRenderPage);
  ASSERT_TRUE(page.contains("FILES"));
  ASSERT_EQ(page.at("FILES").tags.size(), 1u);
  // FOLDER/.quimbel-render-PID-N.tmp: the name, with this process's number and a count.
  std::string tag = page.at("FILES").tags[0];
  ReplaceAll(tag, "FOLDER/", "");
  ReplaceAll(tag, "PID", std::to_string(::getpid()));
  const std::size_t count = tag.find("-N.");
  ASSERT_NE(count, std::string::npos) << tag;
  const std::string before = tag.substr(0, count + 1), after = tag.substr(count + 2);

  TestFolder folder;
  auto opened =
      OutputFile::Open((folder.Path() / "out.wav").string(), false, OutputFile::Temporary::Named);
  ASSERT_TRUE(std::holds_alternative<std::unique_ptr<OutputFile>>(opened));
  const std::set<std::string> names = Tree(folder.Path());
  ASSERT_EQ(names.size(), 1u);
  const std::string& name = *names.begin();
  ASSERT_TRUE(name.starts_with(before) && name.ends_with(after)) << name << " against " << tag;
  const std::string number = name.substr(before.size(), name.size() - before.size() - after.size());
  EXPECT_FALSE(number.empty());
  EXPECT_TRUE(std::all_of(number.begin(), number.end(), ::isdigit)) << name << " against " << tag;
  std::get<std::unique_ptr<OutputFile>>(opened).reset();
  EXPECT_TRUE(Tree(folder.Path()).empty());
}

}  // namespace
}  // namespace quimbel::manual_pages_test
