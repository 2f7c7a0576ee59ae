/*
 * Keeps export environments in one process-wide registry keyed by integer handle, each holding a
 * variable dictionary, the raw values of the record being built and at most one open TableWriter.
 * Every handle call goes through withEnvironment, which takes the registry mutex, finds the
 * environment, runs the call's body and keeps a failure's message on that environment. The calls
 * must come in order: dictionary, variables, output, then values and records, then close.
 * OEX_CloseFiles takes the writer out of its environment, completes it without the lock, then
 * looks the handle up again to store the notice and status.
 */
#include "platform/exportlib/oex.h"

#include "platform/exportlib/tablewriter.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace nelbo {
namespace {

using oex::Failure;
using oex::Value;
using oex::Variable;

// Upper bound on the count given to OEX_InitUserDict.
constexpr std::int32_t MaxVariables = 256;

// A variable stays nullopt until OEX_AddUserVar defines it, and OEX_OpenOutFile refuses while any
// is. `values` and `record` hold one entry per variable.
struct Environment {
    bool dictionary = false;
    std::vector<std::optional<Variable>> variables;
    std::vector<std::string> values; // the texts set, in UTF-8
    // Reused for every record: writeRecord assigns each element in place rather than building a
    // new vector.
    std::vector<Value> record;      // the values they give, kept for their room
    std::unique_ptr<oex::TableWriter> writer;
    // Set only by writeRecord when the writer refuses a record, and cleared only when
    // OEX_OpenOutFile opens a new output.
    bool voided = false; // a record failed: the output is given up
    QString message;
    QString notice; // of the last output closed
};

// `lastHandle` only grows, so handles run 1, 2, 3… and a closed handle's number is not handed out
// again.
struct Registry {
    std::mutex mutex;
    std::map<std::int32_t, std::unique_ptr<Environment>> environments;
    std::int32_t lastHandle = 0;
    QString message; // of the last call made with a handle that is not open
};

// A function-local static, built on the first call.
Registry& registry()
{
    static Registry instance;
    return instance;
}

// The environment of an open handle; for any other handle null, and its message is kept.
Environment* openEnvironment(Registry& r, std::int32_t env)
{
    const auto found = r.environments.find(env);
    if (found != r.environments.end())
        return found->second.get();
    // Kept on the registry so that OEX_CopyErrorMsg, given the same unknown handle, can return it.
    r.message = QStringLiteral("%1 is not an open export environment.").arg(env);
    return nullptr;
}

// Runs a call on an open environment and keeps the message of its failure.
template <typename Call>
std::int32_t withEnvironment(std::int32_t env, Call call)
{
    Registry& r = registry();
    // Held for the whole call, body included, so calls on any environments are serialised.
    const std::lock_guard lock(r.mutex);
    Environment* environment = openEnvironment(r, env);
    if (!environment)
        return OEX_ERR_HANDLE;
    // A Failure tests true only when it carries a failure; on success the environment's earlier
    // message is left as it was.
    const Failure failure = call(*environment);
    if (failure)
        environment->message = failure.message;
    return failure.status;
}

Failure needDictionary(const Environment& environment)
{
    if (!environment.dictionary)
        return {OEX_ERR_ORDER, QStringLiteral("The variable dictionary has not been started.")};
    return {};
}

Failure needVariable(const Environment& environment, std::int32_t var)
{
    if (const Failure failure = needDictionary(environment))
        return failure;
    // Example: with 3 variables, var 3 fails with "outside 0 to 2".
    const auto count = static_cast<std::int32_t>(environment.variables.size());
    if (var < 0 || var >= count)
        return {OEX_ERR_ARGUMENT, QStringLiteral("Variable number %1 is outside 0 to %2.").arg(var).arg(count - 1)};
    return {};
}

Failure needNoOutput(const Environment& environment)
{
    if (environment.writer)
        return {OEX_ERR_ORDER, QStringLiteral("An output file is open; close it first.")};
    return {};
}

Failure checkVariable(std::int32_t var, const Variable& variable)
{
    if (variable.name.isEmpty())
        return {OEX_ERR_ARGUMENT, QStringLiteral("Variable %1 has no name.").arg(var)};
    if (variable.type != OEX_TYPE_NUMBER && variable.type != OEX_TYPE_TEXT && variable.type != OEX_TYPE_WIDE_TEXT)
        return {OEX_ERR_ARGUMENT, QStringLiteral("Variable %1 (%2) has type %3; the types are 1 (number), 2 and 4 (text).")
                                      .arg(var)
                                      .arg(variable.name)
                                      .arg(variable.type)};
    if (variable.width < 0)
        return {OEX_ERR_ARGUMENT, QStringLiteral("Variable %1 (%2) has a negative width.").arg(var).arg(variable.name)};
    // 0 to 15 matches DbfWriter::MaxDecimals.
    if (variable.decimals < 0 || variable.decimals > 15)
        return {OEX_ERR_ARGUMENT, QStringLiteral("Variable %1 (%2) has %3 decimals; 0 to 15 are allowed.")
                                      .arg(var)
                                      .arg(variable.name)
                                      .arg(variable.decimals)};
    return {};
}

void giveUpOutput(Environment& environment)
{
    // The writer is told to discard its work before it is destroyed, so an open output is given up
    // rather than completed.
    if (environment.writer)
        environment.writer->discard();
    environment.writer.reset();
}

} // namespace

std::int32_t OEX_OpenEnvironment()
{
    Registry& r = registry();
    const std::lock_guard lock(r.mutex);
    // Pre-increment, so the first handle is 1 and no handle is 0.
    const std::int32_t handle = ++r.lastHandle;
    r.environments.emplace(handle, std::make_unique<Environment>());
    return handle;
}

std::int32_t OEX_InitUserDict(std::int32_t env, std::int32_t count)
{
    return withEnvironment(env, [count](Environment& environment) -> Failure {
        if (const Failure failure = needNoOutput(environment))
            return failure;
        if (count < 1 || count > MaxVariables)
            return {OEX_ERR_ARGUMENT,
                    QStringLiteral("The number of variables must be 1 to %1, not %2.").arg(MaxVariables).arg(count)};
        environment.dictionary = true;
        // A new dictionary drops every earlier variable. `record` is not resized here;
        // needNoOutput guarantees no writer is open, and OEX_OpenOutFile resizes it before any
        // record is written.
        environment.variables.assign(static_cast<size_t>(count), std::nullopt);
        environment.values.assign(static_cast<size_t>(count), std::string());
        return {};
    });
}

std::int32_t OEX_AddUserVar(std::int32_t env, std::int32_t var, const QString& name, std::int16_t type,
                            std::int32_t width, std::int16_t decimals)
{
    return withEnvironment(env, [&](Environment& environment) -> Failure {
        if (const Failure failure = needVariable(environment, var))
            return failure;
        if (const Failure failure = needNoOutput(environment))
            return failure;
        const Variable variable{name, type, width, decimals};
        if (const Failure failure = checkVariable(var, variable))
            return failure;
        environment.variables[static_cast<size_t>(var)] = variable;
        return {};
    });
}

std::int32_t OEX_OpenOutFile(std::int32_t env, std::int32_t format, const QString& path)
{
    return withEnvironment(env, [&](Environment& environment) -> Failure {
        if (const Failure failure = needDictionary(environment))
            return failure;
        if (const Failure failure = needNoOutput(environment))
            return failure;
        std::vector<Variable> variables;
        // Reports the first undefined variable by its number.
        for (size_t i = 0; i < environment.variables.size(); ++i) {
            if (!environment.variables[i])
                return {OEX_ERR_ORDER, QStringLiteral("Variable %1 has not been defined.").arg(i)};
            variables.push_back(*environment.variables[i]);
        }
        std::unique_ptr<oex::TableWriter> writer = oex::makeTableWriter(format);
        if (!writer)
            return {OEX_ERR_FORMAT,
                    QStringLiteral("Format code %1 is not one the library writes (0 WK1, 6 DBF, 11 WB1).").arg(format)};
        // The target is checked before the writer opens anything.
        if (const Failure failure = oex::checkTarget(path))
            return failure;
        if (const Failure failure = writer->open(path, variables))
            return failure;
        environment.writer = std::move(writer);
        // A fresh output clears the void flag and the last notice, and values set before the open
        // are dropped.
        environment.voided = false;
        environment.notice.clear();
        environment.values.assign(environment.variables.size(), std::string());
        environment.record.assign(environment.variables.size(), Value());
        return {};
    });
}

std::int32_t OEX_SetVarAnyFromStr(std::int32_t env, std::int32_t var, const QString& value)
{
    return OEX_SetVarAnyFromUtf8(env, var, value.toUtf8());
}

std::int32_t OEX_SetVarAnyFromUtf8(std::int32_t env, std::int32_t var, QByteArrayView value)
{
    return withEnvironment(env, [&](Environment& environment) -> Failure {
        if (const Failure failure = needVariable(environment, var))
            return failure;
        // The bytes are copied into the environment, so the caller's view need not outlive the
        // call.
        environment.values[static_cast<size_t>(var)].assign(value.data(), static_cast<size_t>(value.size()));
        return {};
    });
}

namespace {

// Writes the record whose values valueOf(i) gives.
template <typename ValueOf>
Failure writeRecord(Environment& environment, ValueOf valueOf)
{
    if (!environment.writer)
        return {OEX_ERR_ORDER, QStringLiteral("No output file is open.")};
    if (environment.voided)
        return {OEX_ERR_VOID, QStringLiteral("The export was given up after an earlier failure.")};
    // Each value is cleared right after it is taken, before the write, so values last one record
    // even when the write fails.
    for (size_t i = 0; i < environment.values.size(); ++i) {
        environment.record[i].assign(valueOf(i), *environment.variables[i]);
        environment.values[i].clear();
    }
    // Any refused record voids the whole output; later records fail with OEX_ERR_VOID until a new
    // output is opened.
    if (const Failure failure = environment.writer->write(environment.record)) {
        environment.voided = true;
        return failure;
    }
    return {};
}

} // namespace

std::int32_t OEX_WriteRecord(std::int32_t env)
{
    return withEnvironment(env, [](Environment& environment) -> Failure {
        return writeRecord(environment, [&environment](size_t i) { return QByteArrayView(environment.values[i]); });
    });
}

std::int32_t OEX_WriteRecordFromUtf8(std::int32_t env, const QByteArrayView* values, std::int32_t count)
{
    return withEnvironment(env, [values, count](Environment& environment) -> Failure {
        // Fewer values than variables is allowed, and the rest are Null. Example: count 2 with 5
        // variables gives variables 2 to 4 empty views; count 6 is refused.
        if (count < 0 || size_t(count) > environment.values.size())
            return {OEX_ERR_ARGUMENT, QStringLiteral("A record of %1 values for %2 variables.")
                                          .arg(count)
                                          .arg(environment.values.size())};
        return writeRecord(environment, [values, count](size_t i) {
            return i < size_t(count) ? values[i] : QByteArrayView();
        });
    });
}

std::int32_t OEX_CloseFiles(std::int32_t env, const std::function<bool(qint64 written)>& carryOn)
{
    // The output is completed outside the registry's lock: `carryOn` may let window events
    // in, and with them other calls.
    std::unique_ptr<oex::TableWriter> writer;
    // Moving the writer out leaves environment.writer null, so while the output is completed,
    // writes on this handle fail with OEX_ERR_ORDER and a new output may be opened.
    const std::int32_t status = withEnvironment(env, [&writer](Environment& environment) -> Failure {
        if (!environment.writer)
            return {};
        // A void output is discarded here, under the lock, and never completed.
        if (environment.voided) {
            giveUpOutput(environment);
            return {OEX_ERR_VOID, QStringLiteral("The file was not written because a record failed.")};
        }
        writer = std::move(environment.writer);
        return {};
    });
    // No writer means the handle was unknown, the output was void, or nothing was open (success);
    // the first call's status covers each.
    if (!writer)
        return status;
    const Failure failure = writer->close(carryOn);
    // The notice is kept only for a completed output; after a failure it is emptied.
    const QString notice = failure ? QString() : writer->notice();
    // Called whatever close returned.
    writer->discard();
    // A second lookup, since the handle may have been closed meanwhile; then this returns
    // OEX_ERR_HANDLE and close's own status is not reported.
    return withEnvironment(env, [&](Environment& environment) -> Failure {
        environment.notice = notice;
        return failure;
    });
}

std::int32_t OEX_CloseEnvironment(std::int32_t env)
{
    Registry& r = registry();
    const std::lock_guard lock(r.mutex);
    Environment* environment = openEnvironment(r, env);
    if (!environment)
        return OEX_ERR_HANDLE;
    // An open output is discarded before the environment is destroyed.
    giveUpOutput(*environment);
    r.environments.erase(env);
    return OEX_OK;
}

std::int32_t OEX_CopyErrorMsg(std::int32_t env, QString& buffer)
{
    Registry& r = registry();
    const std::lock_guard lock(r.mutex);
    const auto found = r.environments.find(env);
    // For an unknown handle, the registry's message from the last call made with a handle that was
    // not open.
    const QString& message = found == r.environments.end() ? r.message : found->second->message;
    // Example: a 300-character message yields its first 255 and returns 255; "abc" is padded with
    // blanks to 255 and returns 3.
    buffer = message.left(OEX_ERROR_BUFFER_LENGTH).leftJustified(OEX_ERROR_BUFFER_LENGTH, u' ');
    return static_cast<std::int32_t>(std::min<qsizetype>(message.size(), OEX_ERROR_BUFFER_LENGTH));
}

std::int32_t OEX_CopyNoticeMsg(std::int32_t env, QString& buffer)
{
    Registry& r = registry();
    const std::lock_guard lock(r.mutex);
    const auto found = r.environments.find(env);
    // An unknown handle gives an empty notice and 0.
    buffer = found == r.environments.end() ? QString() : found->second->notice;
    return static_cast<std::int32_t>(buffer.size());
}

} // namespace nelbo
