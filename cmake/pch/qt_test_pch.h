// Precompiled once for the Qt test programs of a directory.
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QtWidgets>
