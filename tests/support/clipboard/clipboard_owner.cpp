// Holds the clipboard and the primary selection for the paste test and benchmark:
// COPIES times a 40-character block of mixed text (keys, NUL, CR/LF, right-to-left and
// left-to-right marks, Hebrew, Arabic and Japanese letters, emoji), 5,456,400 UTF-16
// characters and about 9.4 MB of UTF-8 by default. Prints the text's UTF-16 length,
// code points and UTF-8 bytes once it owns the clipboard, then serves it until killed.
// Usage: clipboard_owner [COPIES]
#include <QClipboard>
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[]) {
  const int copies = argc > 1 ? std::atoi(argv[1]) : 136'410;
  QGuiApplication app(argc, argv);
  const QString block = QString::fromUtf8("1234567890*#ABCD") + QChar(u'\0') +
                        QString::fromUtf8(
                            "\r\n\u200F\u05E9\u05DC\u05D5\u05DD\u200E"
                            "\u0645\u0631\u062D\u0628\u0627"
                            "\u65E5\u672C\u8A9E\u306E\u8A9E\u672C"
                            "\U0001F600\U0001F389");
  const QString text = block.repeated(copies);
  QGuiApplication::clipboard()->setText(text);
  QGuiApplication::clipboard()->setText(text, QClipboard::Selection);
  std::printf("utf16 %lld\ncode_points %lld\nutf8_bytes %lld\n",
              static_cast<long long>(text.size()), static_cast<long long>(text.toUcs4().size()),
              static_cast<long long>(text.toUtf8().size()));
  std::fflush(stdout);
  return QGuiApplication::exec();
}
