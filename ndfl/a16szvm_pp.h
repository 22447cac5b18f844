#pragma once
// Print preparation of the SZV-M form over the template "p_a16szvm"; the template
// reads the report data sources frxASZVM, frxA16SZVM and frxA16SZVMA itself.
class QWidget;

// Shows the preview of the current report (qA16SZVMA open in number order).
void PrintSzvmReport(QWidget *owner);
