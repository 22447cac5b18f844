#pragma once
// The 2013 form of the RSV-1 calculation: registers its card and report data in the
// form registry (rsv1/rsv1_forms.h); the module window creates its data module.
void RegisterA13Rsv1Form();
