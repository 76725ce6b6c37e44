#include "platform/storage.h"

namespace engine {

void KeepWrites() {}

}  // namespace engine
