#pragma once
// The RSV-1 form of 2012: its card, data, report window, section cards and print.
void RegisterA12Rsv1Form();
