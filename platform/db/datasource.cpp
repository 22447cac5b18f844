#include "platform/db/datasource.h"
