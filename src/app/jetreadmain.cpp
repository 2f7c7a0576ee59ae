// The Jet reading program: `nelbo02-jetread <Jet file> <new SQLite file>`, started by the data
// layer for the first open of a Jet file, with its reports on standard output.

#include "platform/jet/jetreader.h"

#include <QFile>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    nelbo::jet::runJetReader(QFile::decodeName(argv[1]), QFile::decodeName(argv[2]), STDOUT_FILENO);
}
