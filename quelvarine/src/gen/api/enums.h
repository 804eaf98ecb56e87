#pragma once
// The open enumerations of the engine records: for each, the known names in declaration order
// (the closed enum of its known values) and the open type that also holds any other string. The
// last four are only written (a reply, a revert mode and two query values).
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "quelvarine/src/gen/api/open_enum.h"
#include "quelvarine/src/gen/api/record.h"

namespace quelvarine {

enum class LogLevelKnown : std::uint8_t { Debug, Info, Warn, Error };
inline constexpr std::string_view kLogLevelNames[] = {"DEBUG", "INFO", "WARN", "ERROR"};
constexpr records::EnumTable enum_table(LogLevelKnown) { return {"LogLevel", kLogLevelNames}; }
using LogLevel = records::Open<LogLevelKnown>;
QV_DECLARE_CODECS(LogLevel);

enum class ConfigSandboxBackendKnown : std::uint8_t { Microvm, Seatbelt, Landlock, None };
inline constexpr std::string_view kConfigSandboxBackendNames[] = {"microvm", "seatbelt", "landlock", "none"};
constexpr records::EnumTable enum_table(ConfigSandboxBackendKnown) { return {"ConfigSandboxBackend", kConfigSandboxBackendNames}; }
using ConfigSandboxBackend = records::Open<ConfigSandboxBackendKnown>;
QV_DECLARE_CODECS(ConfigSandboxBackend);

enum class ConfigShareKnown : std::uint8_t { Manual, Auto, Disabled };
inline constexpr std::string_view kConfigShareNames[] = {"manual", "auto", "disabled"};
constexpr records::EnumTable enum_table(ConfigShareKnown) { return {"ConfigShare", kConfigShareNames}; }
using ConfigShare = records::Open<ConfigShareKnown>;
QV_DECLARE_CODECS(ConfigShare);

enum class ConfigCacheTtlKnown : std::uint8_t { FiveMinutes, OneHour };
inline constexpr std::string_view kConfigCacheTtlNames[] = {"5m", "1h"};
constexpr records::EnumTable enum_table(ConfigCacheTtlKnown) { return {"ConfigCacheTtl", kConfigCacheTtlNames}; }
using ConfigCacheTtl = records::Open<ConfigCacheTtlKnown>;
QV_DECLARE_CODECS(ConfigCacheTtl);

enum class ConfigBrowserConfirmKnown : std::uint8_t { Handoff, Action, Preapproved, None };
inline constexpr std::string_view kConfigBrowserConfirmNames[] = {"handoff", "action", "preapproved", "none"};
constexpr records::EnumTable enum_table(ConfigBrowserConfirmKnown) { return {"ConfigBrowserConfirm", kConfigBrowserConfirmNames}; }
using ConfigBrowserConfirm = records::Open<ConfigBrowserConfirmKnown>;
QV_DECLARE_CODECS(ConfigBrowserConfirm);

enum class ConfigBrowserApprovalKnown : std::uint8_t { Turn, Session, Always };
inline constexpr std::string_view kConfigBrowserApprovalNames[] = {"turn", "session", "always"};
constexpr records::EnumTable enum_table(ConfigBrowserApprovalKnown) { return {"ConfigBrowserApproval", kConfigBrowserApprovalNames}; }
using ConfigBrowserApproval = records::Open<ConfigBrowserApprovalKnown>;
QV_DECLARE_CODECS(ConfigBrowserApproval);

enum class ConfigBrowserFallbackKnown : std::uint8_t { Ask, Headless, Never };
inline constexpr std::string_view kConfigBrowserFallbackNames[] = {"ask", "headless", "never"};
constexpr records::EnumTable enum_table(ConfigBrowserFallbackKnown) { return {"ConfigBrowserFallback", kConfigBrowserFallbackNames}; }
using ConfigBrowserFallback = records::Open<ConfigBrowserFallbackKnown>;
QV_DECLARE_CODECS(ConfigBrowserFallback);

enum class ConfigBrowserDefaultOriginAccessKnown : std::uint8_t { Allow, Ask, Deny };
inline constexpr std::string_view kConfigBrowserDefaultOriginAccessNames[] = {"allow", "ask", "deny"};
constexpr records::EnumTable enum_table(ConfigBrowserDefaultOriginAccessKnown) { return {"ConfigBrowserDefaultOriginAccess", kConfigBrowserDefaultOriginAccessNames}; }
using ConfigBrowserDefaultOriginAccess = records::Open<ConfigBrowserDefaultOriginAccessKnown>;
QV_DECLARE_CODECS(ConfigBrowserDefaultOriginAccess);

enum class ConfigBrowserDefaultOriginReviewKnown : std::uint8_t { Auto, Always, Never };
inline constexpr std::string_view kConfigBrowserDefaultOriginReviewNames[] = {"auto", "always", "never"};
constexpr records::EnumTable enum_table(ConfigBrowserDefaultOriginReviewKnown) { return {"ConfigBrowserDefaultOriginReview", kConfigBrowserDefaultOriginReviewNames}; }
using ConfigBrowserDefaultOriginReview = records::Open<ConfigBrowserDefaultOriginReviewKnown>;
QV_DECLARE_CODECS(ConfigBrowserDefaultOriginReview);

enum class ConfigExperimentalTelemetryModeKnown : std::uint8_t { Json, Otlp };
inline constexpr std::string_view kConfigExperimentalTelemetryModeNames[] = {"json", "otlp"};
constexpr records::EnumTable enum_table(ConfigExperimentalTelemetryModeKnown) { return {"ConfigExperimentalTelemetryMode", kConfigExperimentalTelemetryModeNames}; }
using ConfigExperimentalTelemetryMode = records::Open<ConfigExperimentalTelemetryModeKnown>;
QV_DECLARE_CODECS(ConfigExperimentalTelemetryMode);

enum class ConfigExperimentalTelemetrySinkAccessKnown : std::uint8_t { General, Privileged };
inline constexpr std::string_view kConfigExperimentalTelemetrySinkAccessNames[] = {"general", "privileged"};
constexpr records::EnumTable enum_table(ConfigExperimentalTelemetrySinkAccessKnown) { return {"ConfigExperimentalTelemetrySinkAccess", kConfigExperimentalTelemetrySinkAccessNames}; }
using ConfigExperimentalTelemetrySinkAccess = records::Open<ConfigExperimentalTelemetrySinkAccessKnown>;
QV_DECLARE_CODECS(ConfigExperimentalTelemetrySinkAccess);

enum class ConfigExperimentalChannelUnreachableKnown : std::uint8_t { Deny, Degrade };
inline constexpr std::string_view kConfigExperimentalChannelUnreachableNames[] = {"deny", "degrade"};
constexpr records::EnumTable enum_table(ConfigExperimentalChannelUnreachableKnown) { return {"ConfigExperimentalChannelUnreachable", kConfigExperimentalChannelUnreachableNames}; }
using ConfigExperimentalChannelUnreachable = records::Open<ConfigExperimentalChannelUnreachableKnown>;
QV_DECLARE_CODECS(ConfigExperimentalChannelUnreachable);

enum class ConfigExperimentalSkillEvolveGateMetricKnown : std::uint8_t { Hard, Soft, Mixed };
inline constexpr std::string_view kConfigExperimentalSkillEvolveGateMetricNames[] = {"hard", "soft", "mixed"};
constexpr records::EnumTable enum_table(ConfigExperimentalSkillEvolveGateMetricKnown) { return {"ConfigExperimentalSkillEvolveGateMetric", kConfigExperimentalSkillEvolveGateMetricNames}; }
using ConfigExperimentalSkillEvolveGateMetric = records::Open<ConfigExperimentalSkillEvolveGateMetricKnown>;
QV_DECLARE_CODECS(ConfigExperimentalSkillEvolveGateMetric);

enum class ConfigHooksValueItemHookHttpMethodKnown : std::uint8_t { Post, Put };
inline constexpr std::string_view kConfigHooksValueItemHookHttpMethodNames[] = {"POST", "PUT"};
constexpr records::EnumTable enum_table(ConfigHooksValueItemHookHttpMethodKnown) { return {"ConfigHooksValueItemHookHttpMethod", kConfigHooksValueItemHookHttpMethodNames}; }
using ConfigHooksValueItemHookHttpMethod = records::Open<ConfigHooksValueItemHookHttpMethodKnown>;
QV_DECLARE_CODECS(ConfigHooksValueItemHookHttpMethod);

enum class AgentConfigModeKnown : std::uint8_t { Subagent, Primary, All };
inline constexpr std::string_view kAgentConfigModeNames[] = {"subagent", "primary", "all"};
constexpr records::EnumTable enum_table(AgentConfigModeKnown) { return {"AgentConfigMode", kAgentConfigModeNames}; }
using AgentConfigMode = records::Open<AgentConfigModeKnown>;
QV_DECLARE_CODECS(AgentConfigMode);

enum class PermissionModeConfigKnown : std::uint8_t { Default, AcceptEdits, Plan, Auto, BypassPermissions };
inline constexpr std::string_view kPermissionModeConfigNames[] = {"default", "acceptEdits", "plan", "auto", "bypassPermissions"};
constexpr records::EnumTable enum_table(PermissionModeConfigKnown) { return {"PermissionModeConfig", kPermissionModeConfigNames}; }
using PermissionModeConfig = records::Open<PermissionModeConfigKnown>;
QV_DECLARE_CODECS(PermissionModeConfig);

enum class PermissionActionConfigKnown : std::uint8_t { Ask, Allow, Deny };
inline constexpr std::string_view kPermissionActionConfigNames[] = {"ask", "allow", "deny"};
constexpr records::EnumTable enum_table(PermissionActionConfigKnown) { return {"PermissionActionConfig", kPermissionActionConfigNames}; }
using PermissionActionConfig = records::Open<PermissionActionConfigKnown>;
QV_DECLARE_CODECS(PermissionActionConfig);

enum class ProviderConfigModelsValueStatusKnown : std::uint8_t { Alpha, Beta, Deprecated };
inline constexpr std::string_view kProviderConfigModelsValueStatusNames[] = {"alpha", "beta", "deprecated"};
constexpr records::EnumTable enum_table(ProviderConfigModelsValueStatusKnown) { return {"ProviderConfigModelsValueStatus", kProviderConfigModelsValueStatusNames}; }
using ProviderConfigModelsValueStatus = records::Open<ProviderConfigModelsValueStatusKnown>;
QV_DECLARE_CODECS(ProviderConfigModelsValueStatus);

enum class ProviderConfigModelsValueModalitiesInputItemKnown : std::uint8_t { Text, Audio, Image, Video, Pdf };
inline constexpr std::string_view kProviderConfigModelsValueModalitiesInputItemNames[] = {"text", "audio", "image", "video", "pdf"};
constexpr records::EnumTable enum_table(ProviderConfigModelsValueModalitiesInputItemKnown) { return {"ProviderConfigModelsValueModalitiesInputItem", kProviderConfigModelsValueModalitiesInputItemNames}; }
using ProviderConfigModelsValueModalitiesInputItem = records::Open<ProviderConfigModelsValueModalitiesInputItemKnown>;
QV_DECLARE_CODECS(ProviderConfigModelsValueModalitiesInputItem);

enum class ProviderConfigModelsValueInterleavedObjectFieldKnown : std::uint8_t { ReasoningContent, ReasoningDetails };
inline constexpr std::string_view kProviderConfigModelsValueInterleavedObjectFieldNames[] = {"reasoning_content", "reasoning_details"};
constexpr records::EnumTable enum_table(ProviderConfigModelsValueInterleavedObjectFieldKnown) { return {"ProviderConfigModelsValueInterleavedObjectField", kProviderConfigModelsValueInterleavedObjectFieldNames}; }
using ProviderConfigModelsValueInterleavedObjectField = records::Open<ProviderConfigModelsValueInterleavedObjectFieldKnown>;
QV_DECLARE_CODECS(ProviderConfigModelsValueInterleavedObjectField);

enum class ModelStatusKnown : std::uint8_t { Alpha, Beta, Deprecated, Active };
inline constexpr std::string_view kModelStatusNames[] = {"alpha", "beta", "deprecated", "active"};
constexpr records::EnumTable enum_table(ModelStatusKnown) { return {"ModelStatus", kModelStatusNames}; }
using ModelStatus = records::Open<ModelStatusKnown>;
QV_DECLARE_CODECS(ModelStatus);

enum class ProviderSourceKnown : std::uint8_t { Env, Config, Custom, Api };
inline constexpr std::string_view kProviderSourceNames[] = {"env", "config", "custom", "api"};
constexpr records::EnumTable enum_table(ProviderSourceKnown) { return {"ProviderSource", kProviderSourceNames}; }
using ProviderSource = records::Open<ProviderSourceKnown>;
QV_DECLARE_CODECS(ProviderSource);

enum class PermissionActionKnown : std::uint8_t { Allow, Deny, Ask };
inline constexpr std::string_view kPermissionActionNames[] = {"allow", "deny", "ask"};
constexpr records::EnumTable enum_table(PermissionActionKnown) { return {"PermissionAction", kPermissionActionNames}; }
using PermissionAction = records::Open<PermissionActionKnown>;
QV_DECLARE_CODECS(PermissionAction);

enum class PermissionModeKnown : std::uint8_t { Default, AcceptEdits, Plan, Auto, BypassPermissions, DontAsk };
inline constexpr std::string_view kPermissionModeNames[] = {"default", "acceptEdits", "plan", "auto", "bypassPermissions", "dontAsk"};
constexpr records::EnumTable enum_table(PermissionModeKnown) { return {"PermissionMode", kPermissionModeNames}; }
using PermissionMode = records::Open<PermissionModeKnown>;
QV_DECLARE_CODECS(PermissionMode);

enum class SessionContentReplacementKindKnown : std::uint8_t { ToolResult, ToolInput };
inline constexpr std::string_view kSessionContentReplacementKindNames[] = {"tool-result", "tool-input"};
constexpr records::EnumTable enum_table(SessionContentReplacementKindKnown) { return {"SessionContentReplacementKind", kSessionContentReplacementKindNames}; }
using SessionContentReplacementKind = records::Open<SessionContentReplacementKindKnown>;
QV_DECLARE_CODECS(SessionContentReplacementKind);

enum class TaskStatusKnown : std::uint8_t { Running, Completed, Failed, Aborted };
inline constexpr std::string_view kTaskStatusNames[] = {"running", "completed", "failed", "aborted"};
constexpr records::EnumTable enum_table(TaskStatusKnown) { return {"TaskStatus", kTaskStatusNames}; }
using TaskStatus = records::Open<TaskStatusKnown>;
QV_DECLARE_CODECS(TaskStatus);

enum class PtyStatusKnown : std::uint8_t { Running, Exited };
inline constexpr std::string_view kPtyStatusNames[] = {"running", "exited"};
constexpr records::EnumTable enum_table(PtyStatusKnown) { return {"PtyStatus", kPtyStatusNames}; }
using PtyStatus = records::Open<PtyStatusKnown>;
QV_DECLARE_CODECS(PtyStatus);

enum class WorkitemStatusKnown : std::uint8_t { Pending, InProgress, Completed, Cancelled };
inline constexpr std::string_view kWorkitemStatusNames[] = {"pending", "in_progress", "completed", "cancelled"};
constexpr records::EnumTable enum_table(WorkitemStatusKnown) { return {"WorkitemStatus", kWorkitemStatusNames}; }
using WorkitemStatus = records::Open<WorkitemStatusKnown>;
QV_DECLARE_CODECS(WorkitemStatus);

enum class TombstoneReasonKnown : std::uint8_t { Compacted, Superseded, Expired, Budget, Orphaned, Reverted, Cleared };
inline constexpr std::string_view kTombstoneReasonNames[] = {"compacted", "superseded", "expired", "budget", "orphaned", "reverted", "cleared"};
constexpr records::EnumTable enum_table(TombstoneReasonKnown) { return {"TombstoneReason", kTombstoneReasonNames}; }
using TombstoneReason = records::Open<TombstoneReasonKnown>;
QV_DECLARE_CODECS(TombstoneReason);

enum class MemoryOverviewBuiltinEmbedderKnown : std::uint8_t { Hash, Gateway };
inline constexpr std::string_view kMemoryOverviewBuiltinEmbedderNames[] = {"hash", "gateway"};
constexpr records::EnumTable enum_table(MemoryOverviewBuiltinEmbedderKnown) { return {"MemoryOverviewBuiltinEmbedder", kMemoryOverviewBuiltinEmbedderNames}; }
using MemoryOverviewBuiltinEmbedder = records::Open<MemoryOverviewBuiltinEmbedderKnown>;
QV_DECLARE_CODECS(MemoryOverviewBuiltinEmbedder);

enum class EventTaskCreatedPropertiesStatusKnown : std::uint8_t { Running, Completed, Failed, Aborted };
inline constexpr std::string_view kEventTaskCreatedPropertiesStatusNames[] = {"running", "completed", "failed", "aborted"};
constexpr records::EnumTable enum_table(EventTaskCreatedPropertiesStatusKnown) { return {"EventTaskCreatedPropertiesStatus", kEventTaskCreatedPropertiesStatusNames}; }
using EventTaskCreatedPropertiesStatus = records::Open<EventTaskCreatedPropertiesStatusKnown>;
QV_DECLARE_CODECS(EventTaskCreatedPropertiesStatus);

enum class EventSessionNotificationQueuedPropertiesPriorityKnown : std::uint8_t { Now, Next, Later };
inline constexpr std::string_view kEventSessionNotificationQueuedPropertiesPriorityNames[] = {"now", "next", "later"};
constexpr records::EnumTable enum_table(EventSessionNotificationQueuedPropertiesPriorityKnown) { return {"EventSessionNotificationQueuedPropertiesPriority", kEventSessionNotificationQueuedPropertiesPriorityNames}; }
using EventSessionNotificationQueuedPropertiesPriority = records::Open<EventSessionNotificationQueuedPropertiesPriorityKnown>;
QV_DECLARE_CODECS(EventSessionNotificationQueuedPropertiesPriority);

enum class EventPermissionRepliedPropertiesReplyKnown : std::uint8_t { Once, Always, Reject };
inline constexpr std::string_view kEventPermissionRepliedPropertiesReplyNames[] = {"once", "always", "reject"};
constexpr records::EnumTable enum_table(EventPermissionRepliedPropertiesReplyKnown) { return {"EventPermissionRepliedPropertiesReply", kEventPermissionRepliedPropertiesReplyNames}; }
using EventPermissionRepliedPropertiesReply = records::Open<EventPermissionRepliedPropertiesReplyKnown>;
QV_DECLARE_CODECS(EventPermissionRepliedPropertiesReply);

enum class EventSessionVerificationVerdictPropertiesVerdictKnown : std::uint8_t { Pass, Fail };
inline constexpr std::string_view kEventSessionVerificationVerdictPropertiesVerdictNames[] = {"pass", "fail"};
constexpr records::EnumTable enum_table(EventSessionVerificationVerdictPropertiesVerdictKnown) { return {"EventSessionVerificationVerdictPropertiesVerdict", kEventSessionVerificationVerdictPropertiesVerdictNames}; }
using EventSessionVerificationVerdictPropertiesVerdict = records::Open<EventSessionVerificationVerdictPropertiesVerdictKnown>;
QV_DECLARE_CODECS(EventSessionVerificationVerdictPropertiesVerdict);

enum class EventFileWatcherUpdatedPropertiesEventKnown : std::uint8_t { Add, Change, Unlink };
inline constexpr std::string_view kEventFileWatcherUpdatedPropertiesEventNames[] = {"add", "change", "unlink"};
constexpr records::EnumTable enum_table(EventFileWatcherUpdatedPropertiesEventKnown) { return {"EventFileWatcherUpdatedPropertiesEvent", kEventFileWatcherUpdatedPropertiesEventNames}; }
using EventFileWatcherUpdatedPropertiesEvent = records::Open<EventFileWatcherUpdatedPropertiesEventKnown>;
QV_DECLARE_CODECS(EventFileWatcherUpdatedPropertiesEvent);

enum class EventAgentThreadCreatedPropertiesStatusKnown : std::uint8_t { Pending, Running, Completed, Error, Interrupted, Shutdown };
inline constexpr std::string_view kEventAgentThreadCreatedPropertiesStatusNames[] = {"pending", "running", "completed", "error", "interrupted", "shutdown"};
constexpr records::EnumTable enum_table(EventAgentThreadCreatedPropertiesStatusKnown) { return {"EventAgentThreadCreatedPropertiesStatus", kEventAgentThreadCreatedPropertiesStatusNames}; }
using EventAgentThreadCreatedPropertiesStatus = records::Open<EventAgentThreadCreatedPropertiesStatusKnown>;
QV_DECLARE_CODECS(EventAgentThreadCreatedPropertiesStatus);

enum class EventAgentCoordinatorDispatchUpdatedPropertiesStatusKnown : std::uint8_t { Running, Completed, Failed, Stopped };
inline constexpr std::string_view kEventAgentCoordinatorDispatchUpdatedPropertiesStatusNames[] = {"running", "completed", "failed", "stopped"};
constexpr records::EnumTable enum_table(EventAgentCoordinatorDispatchUpdatedPropertiesStatusKnown) { return {"EventAgentCoordinatorDispatchUpdatedPropertiesStatus", kEventAgentCoordinatorDispatchUpdatedPropertiesStatusNames}; }
using EventAgentCoordinatorDispatchUpdatedPropertiesStatus = records::Open<EventAgentCoordinatorDispatchUpdatedPropertiesStatusKnown>;
QV_DECLARE_CODECS(EventAgentCoordinatorDispatchUpdatedPropertiesStatus);

enum class EventSessionPromptSuggestionPropertiesVariantKnown : std::uint8_t { UserIntent, StatedIntent };
inline constexpr std::string_view kEventSessionPromptSuggestionPropertiesVariantNames[] = {"user_intent", "stated_intent"};
constexpr records::EnumTable enum_table(EventSessionPromptSuggestionPropertiesVariantKnown) { return {"EventSessionPromptSuggestionPropertiesVariant", kEventSessionPromptSuggestionPropertiesVariantNames}; }
using EventSessionPromptSuggestionPropertiesVariant = records::Open<EventSessionPromptSuggestionPropertiesVariantKnown>;
QV_DECLARE_CODECS(EventSessionPromptSuggestionPropertiesVariant);

enum class PermissionReplyKnown : std::uint8_t { Once, Always, Reject };
inline constexpr std::string_view kPermissionReplyNames[] = {"once", "always", "reject"};
constexpr records::EnumTable enum_table(PermissionReplyKnown) { return {"PermissionReply", kPermissionReplyNames}; }
using PermissionReply = records::Open<PermissionReplyKnown>;
QV_DECLARE_CODECS(PermissionReply);

enum class RevertModeKnown : std::uint8_t { Both, Conversation, Files };
inline constexpr std::string_view kRevertModeNames[] = {"both", "conversation", "files"};
constexpr records::EnumTable enum_table(RevertModeKnown) { return {"RevertMode", kRevertModeNames}; }
using RevertMode = records::Open<RevertModeKnown>;
QV_DECLARE_CODECS(RevertMode);

enum class FindFileDirsKnown : std::uint8_t { True, False };
inline constexpr std::string_view kFindFileDirsNames[] = {"true", "false"};
constexpr records::EnumTable enum_table(FindFileDirsKnown) { return {"FindFileDirs", kFindFileDirsNames}; }
using FindFileDirs = records::Open<FindFileDirsKnown>;
QV_DECLARE_CODECS(FindFileDirs);

enum class FindFileTypeKnown : std::uint8_t { File, Directory };
inline constexpr std::string_view kFindFileTypeNames[] = {"file", "directory"};
constexpr records::EnumTable enum_table(FindFileTypeKnown) { return {"FindFileType", kFindFileTypeNames}; }
using FindFileType = records::Open<FindFileTypeKnown>;
QV_DECLARE_CODECS(FindFileType);

}  // namespace quelvarine
