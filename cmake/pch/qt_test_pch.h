// Precompiled for the Qt test programs; a system header for the same reason as
// gtest_pch.h.
#pragma GCC system_header

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QtWidgets>
