/*
 * Turns the program's arguments into the globals the folder rules read, and turns a keyword, an
 * executable name and the install settings into the edition flags and the data folders.
 * ApplyFolderRules reads only its FolderInputs, not those globals. It first settles the data root,
 * installDir below the data drive, from the keyword and the user's choice. It then builds Auxil,
 * Help and Data from that root or from the program folder, and the Html, Program, Maps and Update
 * paths from Help.
 */
#include "shell/folderrules.h"

#include "platform/win/paths.h"

#include <QFileInfo>

#include <optional>

namespace nelbo {

namespace {

const QString Install = QStringLiteral("Nelbo02/");
const QString VkdInstall = QStringLiteral("ZurazERA/");
const QString NetworkInstall = QStringLiteral("NelboDissProd/Nelbo02/");
const QString ProdProbe = QStringLiteral("Nelbo02_CDROM_1A/Nelbo02_1A_Disk0/");
const QString ProdInstall = QStringLiteral("Nelbo02_DVD_1A/Nelbo02_1A_Disk1/");

// The same test serves the keyword and the executable name, so either one alone sets vkdFlag.
bool isVkdName(const QString& name)
{
    return name == QLatin1String("ZURAZERA") || name == QLatin1String("VKD2002");
}

// The data root below the volume that a keyword fixes; none for the keywords that fix none.
std::optional<QString> keywordInstallDir(const QString& keyword)
{
    if (keyword == QLatin1String("NELBO02") || keyword == QLatin1String("RADUVOZU"))
        return Install;
    if (isVkdName(keyword))
        return VkdInstall;
    if (keyword == QLatin1String("NETWORK") || keyword == QLatin1String("PROOF"))
        return NetworkInstall;
    if (keyword == QLatin1String("PROD"))
        return ProdInstall;
    // "MIN" fixes an empty but present root, the volume itself; nullopt instead means the keyword
    // fixes nothing.
    if (keyword == QLatin1String("MIN"))
        return QString();
    return std::nullopt;
}

} // namespace

// For the arguments {"C:/P/vkd2002.exe", "VKD"}, ExeName becomes "vkd2002" and CommandLine becomes
// "VKD". An empty list leaves both empty.
void TakeProgramArguments(const QStringList& arguments, const QString& programFolder)
{
    // Only the last extension goes: "vkd2002.exe" gives "vkd2002".
    ExeName.clear();
    if (!arguments.isEmpty()) {
        const QString file = QFileInfo(arguments.first()).fileName();
        const int dot = file.lastIndexOf(QLatin1Char('.'));
        // A dot at position 0, as in ".run", is not taken as an extension, so the whole name is
        // kept.
        ExeName = dot > 0 ? file.left(dot) : file;
    }
    CommandLine = arguments.mid(1).join(QLatin1Char(' '));
    ProgramFolder = programFolder;
}

QString CommandKeyword()
{
    return CommandLine.trimmed().toUpper();
}

QString ProgramFolderPath()
{
    return WithSlash(ProgramFolder);
}

QString ProbeSubPath(const QString& keyword)
{
    if (keyword == QLatin1String("NELBO02") || keyword == QLatin1String("RADUVOZU"))
        return Install;
    if (keyword == QLatin1String("ZURAZERA") || keyword == QLatin1String("VKD2002"))
        return VkdInstall;
    if (keyword == QLatin1String("NETWORK") || keyword == QLatin1String("PROOF"))
        return NetworkInstall;
    // For "PROD" the probe folder differs from the data root that keywordInstallDir gives the same
    // keyword.
    if (keyword == QLatin1String("PROD"))
        return ProdProbe;
    // "MIN", "MAX" and unknown keywords give an empty path: the volume root.
    return {};
}

FolderPaths ApplyFolderRules(const FolderInputs& in)
{
    const QString keyword = in.commandLine.trimmed().toUpper();
    const QString exe = in.exeName.toUpper();
    const QString& D = in.dataDrive;
    const QString A = WithSlash(in.appPath);

    FolderPaths out;
    // "VKD" sets the flag but fixes no root, so it falls through to the last branch below.
    out.vkdFlag = isVkdName(exe) || isVkdName(keyword) || keyword == QLatin1String("VKD");
    out.zipFlag = keyword == QLatin1String("RADUVOZU");
    out.installDir = in.installDir;

    const bool proof = keyword == QLatin1String("PROOF");
    const QString auxil = proof ? QStringLiteral("AuxilProof/") : QStringLiteral("Auxil/");
    const QString help = proof ? QStringLiteral("HelpProof/") : QStringLiteral("Help/");
    // A folder the user chose in the browser holds the marker: it stays the data root, whatever
    // folder the keyword names.
    const bool chosen = in.findFlag;
    const bool everythingInProgramFolder = keyword == QLatin1String("MAX") && !chosen;
    bool onProgramFolder = false; // Auxil and Help under A rather than the data root
    // Only when both the keyword and the executable are VKD names: the root is the bare drive
    // unless the user chose a folder, and Auxil and Help come from the program folder.
    if (isVkdName(keyword) && isVkdName(exe)) {
        if (!chosen)
            out.installDir.clear();
        onProgramFolder = true;
    } else if (everythingInProgramFolder) {
        // The data root is the program's folder.
        if (A.startsWith(D))
            out.installDir = A.mid(D.size());
        onProgramFolder = true;
    } else if (const auto fixed = keywordInstallDir(keyword)) {
        if (!chosen)
            out.installDir = *fixed;
    } else if (!chosen) {
        out.installDir.clear();
        onProgramFolder = true;
    }

    // With D "E:/", keyword "NELBO02" and no choice, the root is "E:/Nelbo02/". That gives
    // "E:/Nelbo02/Auxil/", "E:/Nelbo02/Data/", and Maps at "E:/Nelbo02/Help/Html/Maps/".
    const QString root = D + out.installDir;
    // "MIN" keeps its data on the drive but takes Auxil from the program folder.
    out.auxilPath = (onProgramFolder || keyword == QLatin1String("MIN") ? A : root) + auxil;
    out.helpPath = (onProgramFolder ? A : root) + help;
    if (everythingInProgramFolder)
        out.dataPath = A + QStringLiteral("Data/");
    else
        out.dataPath = root + (proof ? QStringLiteral("DataProof/") : QStringLiteral("Data/"));

    // "TYP" moves Help under the root even when it would be under the program folder, and drops
    // "HelpProof/" for "PROOF".
    if (in.installType.toUpper() == QLatin1String("TYP"))
        out.helpPath = root + QStringLiteral("Help/");

    out.htmlPath = out.helpPath + QStringLiteral("Html/");
    out.programPath = out.helpPath + QStringLiteral("Program/");
    out.mapsPath = out.htmlPath + QStringLiteral("Maps/");
    out.updatePath = out.helpPath + QStringLiteral("Update/nelbo02.zip/");
    out.tempPath = in.tempPath;
    return out;
}

} // namespace nelbo
