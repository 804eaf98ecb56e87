/*
 * Holds one macro table of string enumerations and expands it into types that record headers use
 * as members. The table is written once and walked twice with different helper macros: here a row
 * becomes a QV_OPEN_ENUM, and in enums.cpp the same row becomes a QV_DEFINE_CODECS that takes the
 * type and drops the pairs. A new row therefore reaches both places without a second edit. The
 * table macro has to stay defined after this header ends, because enums.cpp expands it again,
 * while the small helpers are undefined straight after use. Records that hold one of these types
 * by value must include this header first.
 */
#pragma once
// The open enumerations of the engine records, one row each in QV_ENGINE_OPEN_ENUMS: the type's
// name, then (enumerator, "wire name") pairs in the engine's order. Each row makes the closed enum
// of the known values (`LogLevelKnown`), its names (`kLogLevelNames`), its `enum_table`, the open
// type that also holds any other string (`LogLevel`) and, in enums.cpp, its codecs. The last four
// are only written (a reply, a revert mode and two query values). An enumeration kept elsewhere is
// one QV_OPEN_ENUM in its header and QV_DEFINE_CODECS in its .cpp (see record.h).
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "quelvarine/src/gen/api/open_enum.h"
#include "quelvarine/src/gen/api/record.h"

// X(type, (Enumerator, "name")...)
// clang-format off
#define QV_ENGINE_OPEN_ENUMS(X)                                                                    \
  X(LogLevel, (Debug, "DEBUG"), (Info, "INFO"), (Warn, "WARN"), (Error, "ERROR"))                  \
  X(ConfigSandboxBackend, (Microvm, "microvm"), (Seatbelt, "seatbelt"), (Landlock, "landlock"),    \
    (None, "none"))                                                                                \
  X(ConfigShare, (Manual, "manual"), (Auto, "auto"), (Disabled, "disabled"))                       \
  X(ConfigCacheTtl, (FiveMinutes, "5m"), (OneHour, "1h"))                                          \
  X(ConfigBrowserConfirm, (Handoff, "handoff"), (Action, "action"), (Preapproved, "preapproved"),  \
    (None, "none"))                                                                                \
  X(ConfigBrowserApproval, (Turn, "turn"), (Session, "session"), (Always, "always"))               \
  X(ConfigBrowserFallback, (Ask, "ask"), (Headless, "headless"), (Never, "never"))                 \
  X(ConfigBrowserDefaultOriginAccess, (Allow, "allow"), (Ask, "ask"), (Deny, "deny"))              \
  X(ConfigBrowserDefaultOriginReview, (Auto, "auto"), (Always, "always"), (Never, "never"))        \
  X(ConfigExperimentalTelemetryMode, (Json, "json"), (Otlp, "otlp"))                               \
  X(ConfigExperimentalTelemetrySinkAccess, (General, "general"), (Privileged, "privileged"))       \
  X(ConfigExperimentalChannelUnreachable, (Deny, "deny"), (Degrade, "degrade"))                    \
  X(ConfigExperimentalSkillEvolveGateMetric, (Hard, "hard"), (Soft, "soft"), (Mixed, "mixed"))     \
  X(ConfigHooksValueItemHookHttpMethod, (Post, "POST"), (Put, "PUT"))                              \
  X(AgentConfigMode, (Subagent, "subagent"), (Primary, "primary"), (All, "all"))                   \
  X(PermissionModeConfig, (Default, "default"), (AcceptEdits, "acceptEdits"), (Plan, "plan"),      \
    (Auto, "auto"), (BypassPermissions, "bypassPermissions"))                                      \
  X(PermissionActionConfig, (Ask, "ask"), (Allow, "allow"), (Deny, "deny"))                        \
  X(ProviderConfigModelsValueStatus, (Alpha, "alpha"), (Beta, "beta"),                             \
    (Deprecated, "deprecated"))                                                                    \
  X(ProviderConfigModelsValueModalitiesInputItem, (Text, "text"), (Audio, "audio"),                \
    (Image, "image"), (Video, "video"), (Pdf, "pdf"))                                              \
  X(ProviderConfigModelsValueInterleavedObjectField, (ReasoningContent, "reasoning_content"),      \
    (ReasoningDetails, "reasoning_details"))                                                       \
  X(ModelStatus, (Alpha, "alpha"), (Beta, "beta"), (Deprecated, "deprecated"),                     \
    (Active, "active"))                                                                            \
  X(ProviderSource, (Env, "env"), (Config, "config"), (Custom, "custom"), (Api, "api"))            \
  X(PermissionAction, (Allow, "allow"), (Deny, "deny"), (Ask, "ask"))                              \
  X(PermissionMode, (Default, "default"), (AcceptEdits, "acceptEdits"), (Plan, "plan"),            \
    (Auto, "auto"), (BypassPermissions, "bypassPermissions"), (DontAsk, "dontAsk"))                \
  X(SessionContentReplacementKind, (ToolResult, "tool-result"), (ToolInput, "tool-input"))         \
  X(TaskStatus, (Running, "running"), (Completed, "completed"), (Failed, "failed"),                \
    (Aborted, "aborted"))                                                                          \
  X(PtyStatus, (Running, "running"), (Exited, "exited"))                                           \
  X(WorkitemStatus, (Pending, "pending"), (InProgress, "in_progress"), (Completed, "completed"),   \
    (Cancelled, "cancelled"))                                                                      \
  X(TombstoneReason, (Compacted, "compacted"), (Superseded, "superseded"), (Expired, "expired"),   \
    (Budget, "budget"), (Orphaned, "orphaned"), (Reverted, "reverted"), (Cleared, "cleared"))      \
  X(MemoryOverviewBuiltinEmbedder, (Hash, "hash"), (Gateway, "gateway"))                           \
  X(EventTaskCreatedPropertiesStatus, (Running, "running"), (Completed, "completed"),              \
    (Failed, "failed"), (Aborted, "aborted"))                                                      \
  X(EventSessionNotificationQueuedPropertiesPriority, (Now, "now"), (Next, "next"),                \
    (Later, "later"))                                                                              \
  X(EventPermissionRepliedPropertiesReply, (Once, "once"), (Always, "always"),                     \
    (Reject, "reject"))                                                                            \
  X(EventSessionVerificationVerdictPropertiesVerdict, (Pass, "pass"), (Fail, "fail"))              \
  X(EventFileWatcherUpdatedPropertiesEvent, (Add, "add"), (Change, "change"), (Unlink, "unlink"))  \
  X(EventAgentThreadCreatedPropertiesStatus, (Pending, "pending"), (Running, "running"),           \
    (Completed, "completed"), (Error, "error"), (Interrupted, "interrupted"),                      \
    (Shutdown, "shutdown"))                                                                        \
  X(EventAgentCoordinatorDispatchUpdatedPropertiesStatus, (Running, "running"),                    \
    (Completed, "completed"), (Failed, "failed"), (Stopped, "stopped"))                            \
  X(EventSessionPromptSuggestionPropertiesVariant, (UserIntent, "user_intent"),                    \
    (StatedIntent, "stated_intent"))                                                               \
  X(PermissionReply, (Once, "once"), (Always, "always"), (Reject, "reject"))                       \
  X(RevertMode, (Both, "both"), (Conversation, "conversation"), (Files, "files"))                  \
  X(FindFileDirs, (True, "true"), (False, "false"))                                                \
  X(FindFileType, (File, "file"), (Directory, "directory"))
// clang-format on

namespace quelvarine {

// Takes the pairs as `...` because rows differ in length: ConfigCacheTtl has two and
// TombstoneReason has seven. The brackets round a pair keep its comma from splitting it, so
// (FiveMinutes, "5m") arrives as one argument. The semicolon belongs to this helper since the rows
// have no separator between them. For example, the PtyStatus row becomes QV_OPEN_ENUM(PtyStatus,
// (Running, "running"), (Exited, "exited")); here. Enumerator and wire name are both spelled out
// because neither can be derived from the other: "5m" is no C++ identifier, and "tool-result" has
// a hyphen.
#define QV_ENGINE_OPEN_ENUM_DECL(T, ...) QV_OPEN_ENUM(T, __VA_ARGS__);
// Expands inside the namespace, so the types land in quelvarine. Enumerators are ordinary tokens
// at this point: a macro called None, True, False or Always that is already defined, as the X11
// headers do, would be substituted into the rows before the helper sees them. Rows with similar
// names stay separate types, and their positions don't match: "ask" comes first in
// PermissionActionConfig but third in PermissionAction, so convert between them by name and not by
// number. PermissionModeConfig likewise has no "dontAsk", which PermissionMode does have.
QV_ENGINE_OPEN_ENUMS(QV_ENGINE_OPEN_ENUM_DECL)
#undef QV_ENGINE_OPEN_ENUM_DECL

}  // namespace quelvarine
