#include "platform/db/datasetmodel.h"
