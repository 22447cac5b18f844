#pragma once
// The 2010 RSV-1 form (reports of 2010 and 2011) in the form registry: its card, data
// and report window.
void RegisterA10Rsv1Form();
