#include "platform/db/dataset.h"
