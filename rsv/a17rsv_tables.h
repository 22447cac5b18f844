#pragma once
// The stored columns of each table of a report (keys apart), in the schema's order.
#include "platform/db/dataset.h"

namespace rsvtables {
TableColumns A17RSV();
TableColumns A17RSVA();
TableColumns A17RSVA1();
TableColumns A17RSVA2();
TableColumns A17RSVA3();
TableColumns A17RSVB();
TableColumns A17RSVC();
TableColumns A17RSVD();
TableColumns A17RSVR2();
TableColumns A17RSVR3();
TableColumns A17RSVR3A();
TableColumns A17RSVR3B();
}
