#pragma once
// RSV-1: its module window and the yearly forms built so far, registered with the
// core before the main window is created.
void RegisterRsv1Family();
