#include "platform/db/memtable.h"
