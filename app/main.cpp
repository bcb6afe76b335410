#include "platform/Log.h"

int main() {
  Platform::Log::Info("parvenza: starting");
  return 0;
}
