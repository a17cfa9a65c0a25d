// KVZ_Calcs: the electricity bill of a KVZ household customer, tariffs Γ1 and Γ1Ν.

#include "app/kvzapplication.h"
#include "billing/fpu.h"
#include "platform/desktopdensity.h"
#include "platform/fontwarmup.h"
#include "platform/taskbarentry.h"
#include "ui/formkvz_calcs.h"

int main(int argc, char **argv)
{
    // The bill sets the x87 unit to 64-bit precision and round-to-nearest for itself; this
    // does the same for the whole process, as the bill's arithmetic expects.
    kvz::setExtendedPrecision();

    // Arguments are not read by the program; Qt is given only the program name, so no
    // option on the command line changes anything.
    int qtArgc = 1;
    char *qtArgv[] = { argv[0], nullptr };
    (void)argc;
    followDesktopDensity(); // may set QT_SCALE_FACTOR: before any other thread runs
    FontConfigWarmUp fonts;
    KvzApplication app(qtArgc, qtArgv);

    TFormKVZ_Calcs FormKVZ_Calcs;
    attachTaskbarEntry(&FormKVZ_Calcs);
    FormKVZ_Calcs.show();
    app.exec();
    return 0;
}
