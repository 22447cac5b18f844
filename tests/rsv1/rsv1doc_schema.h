#pragma once
// The test schema of an RSV-1 calculation document of 2010-2013, whose Fund schema
// has the document's type but no element of it.
#include <QString>

namespace rsv1sample {

// A schema declaring `document` with the Fund's type of that name, over copies of
// ТипыРСВ.XSD and Типы.XSD in `dir`: ASCII file names, and the one element name
// with a trailing blank mended so libxml2 accepts the schema. Its path; empty when
// the types cannot be read.
QString documentSchema(const QString &dir, const QString &document);

}
