/*
 * On Windows, setting the usual file mode mask does nothing.
 */
#include "platform/file_mode.h"

namespace platform {

void use_usual_file_mode_mask() {}

}  // namespace platform
