#pragma once
// The tax-service contributions calculation: its module window under "РСВ",
// registered with the core before the main window is created.
void RegisterRsvFamily();
