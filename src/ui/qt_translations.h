#pragma once

class QCoreApplication;
class QLocale;

namespace quimbel {

// Qt's own texts (the edit box's context menu: Undo, Cut, Paste...) in the user's
// language, from Qt's translations as the system installs them (Debian's
// qt6-translations-l10n), as Qt desktop programs show them. The window's own texts are
// not translated, and the window stays left to right whatever the language. Returns
// whether a translation was found.
bool LoadQtTranslations(QCoreApplication& app, const QLocale& locale);

}  // namespace quimbel
