#pragma once
// 4-FSS: its module window and the editions of the form, registered with the core
// before the main window is created.
void RegisterFssFamily();
