// The Jet reading program: `nelbo02-jetread <Jet file> <new SQLite file> [...]`, started by the
// data layer for the first open of Jet files, with its reports on standard output.

#include "platform/jet/jetreader.h"

#include <QFile>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc < 3 || argc % 2 == 0)
        return 2;
    QList<nelbo::jet::JetTarget> files;
    for (int i = 1; i + 1 < argc; i += 2)
        files.append({QFile::decodeName(argv[i]), QFile::decodeName(argv[i + 1])});
    nelbo::jet::runJetReader(files, STDOUT_FILENO);
}
