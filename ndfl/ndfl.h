#pragma once
// The income-tax reports and SZV-M: their windows, menu commands and data modules,
// registered with the core before the main window is created.
void RegisterNdflFamily();
