#pragma once
// The reference books of the main menu "Справочники": "Работники" (the employee book
// as a reference book) and "Организация" (the organisation card). app/ registers
// them before the main window is created; the main window reopens the menu at the
// item afterwards.
void RegisterReferenceBooks();
