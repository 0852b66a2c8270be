/*
 * Sets the process-wide mask, so a file requested with 0666 gets 0644.
 */
#include "platform/file_mode.h"

#include <sys/stat.h>

namespace platform {

void use_usual_file_mode_mask() { ::umask(022); }

}  // namespace platform
