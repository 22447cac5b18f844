#pragma once
// Personified accounting: its module window, registered with the core before the
// main window is created.
void RegisterPersonifiedFamily();
