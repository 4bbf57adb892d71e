#include "platform/AudioData.h"
