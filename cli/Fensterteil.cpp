#include "cli/Fensterteil.h"

#include "platform/core/AppPaths.h"

#include <cstdio>
#include <dlfcn.h>
#include <unistd.h>

int StarteFenster(int argc, char** argv)
{
    // Installed, the module lies in the package's own library folder, found
    // from where the executable is; in the build tree (and for a copy of the
    // executable made there) the executable's run path names the build folder.
    const QByteArray installiert = PathBytes(ExtractFilePath(ExeFileName())) +
                                   SAGOTRON_FENSTER_ORDNER "/" SAGOTRON_FENSTER_DATEI;
    const bool dort = ::access(installiert.constData(), F_OK) == 0;
#ifdef SAGOTRON_FENSTER_BAU
    const char* gebaut = SAGOTRON_FENSTER_BAU;
#else
    const char* gebaut = SAGOTRON_FENSTER_DATEI;
#endif
    // Bound as a linked program binds: RTLD_NOW would resolve every call of
    // the libraries that are built for lazy binding, a few milliseconds of
    // the window's start.
    void* modul = ::dlopen(dort ? installiert.constData() : gebaut, RTLD_LAZY | RTLD_GLOBAL);
    auto* einstieg =
        modul ? reinterpret_cast<TFensterEinstieg*>(::dlsym(modul, FensterEinstieg)) : nullptr;
    if (!einstieg) {
        std::fprintf(stderr, "Sagotron: das Programmfenster lässt sich nicht laden: %s\n",
                     ::dlerror());
        return 1;
    }
    return einstieg(argc, argv);
}
