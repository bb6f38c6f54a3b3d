#include "ui/assist/engine/threadpriority.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace veilcast::assist {

void lowerThisThreadsPriority()
{
    // On Linux a nice value belongs to the thread named by its id, not to the whole process.
    const auto thread = static_cast<id_t>(syscall(SYS_gettid));
    (void)setpriority(PRIO_PROCESS, thread, 19);
}

} // namespace veilcast::assist
