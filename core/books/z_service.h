#pragma once
// The windows of "Сервис", "Справка" and the work date, registered with the main
// window's menu (core/families.h), and the version check after the first connection.
// app/main.cpp calls this before the main window is created.
#include <QString>

void RegisterServiceWindows();

// The check before "Резерв" and "Архивы" open their lists: a usable folder text, an
// existing folder or one created on request, which need not be writable. True when
// the list may open.
bool CheckServiceFolder(const QString &folder);
