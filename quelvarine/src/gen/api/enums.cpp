// The codecs of every open enumeration, instantiated once.
#include "quelvarine/src/gen/api/enums.h"

#include "quelvarine/src/gen/api/codec.h"

namespace quelvarine {

QV_DEFINE_CODECS(LogLevel);
QV_DEFINE_CODECS(ConfigSandboxBackend);
QV_DEFINE_CODECS(ConfigShare);
QV_DEFINE_CODECS(ConfigCacheTtl);
QV_DEFINE_CODECS(ConfigBrowserConfirm);
QV_DEFINE_CODECS(ConfigBrowserApproval);
QV_DEFINE_CODECS(ConfigBrowserFallback);
QV_DEFINE_CODECS(ConfigBrowserDefaultOriginAccess);
QV_DEFINE_CODECS(ConfigBrowserDefaultOriginReview);
QV_DEFINE_CODECS(ConfigExperimentalTelemetryMode);
QV_DEFINE_CODECS(ConfigExperimentalTelemetrySinkAccess);
QV_DEFINE_CODECS(ConfigExperimentalChannelUnreachable);
QV_DEFINE_CODECS(ConfigExperimentalSkillEvolveGateMetric);
QV_DEFINE_CODECS(ConfigHooksValueItemHookHttpMethod);
QV_DEFINE_CODECS(AgentConfigMode);
QV_DEFINE_CODECS(PermissionModeConfig);
QV_DEFINE_CODECS(PermissionActionConfig);
QV_DEFINE_CODECS(ProviderConfigModelsValueStatus);
QV_DEFINE_CODECS(ProviderConfigModelsValueModalitiesInputItem);
QV_DEFINE_CODECS(ProviderConfigModelsValueInterleavedObjectField);
QV_DEFINE_CODECS(ModelStatus);
QV_DEFINE_CODECS(ProviderSource);
QV_DEFINE_CODECS(PermissionAction);
QV_DEFINE_CODECS(PermissionMode);
QV_DEFINE_CODECS(SessionContentReplacementKind);
QV_DEFINE_CODECS(TaskStatus);
QV_DEFINE_CODECS(PtyStatus);
QV_DEFINE_CODECS(WorkitemStatus);
QV_DEFINE_CODECS(TombstoneReason);
QV_DEFINE_CODECS(MemoryOverviewBuiltinEmbedder);
QV_DEFINE_CODECS(EventTaskCreatedPropertiesStatus);
QV_DEFINE_CODECS(EventSessionNotificationQueuedPropertiesPriority);
QV_DEFINE_CODECS(EventPermissionRepliedPropertiesReply);
QV_DEFINE_CODECS(EventSessionVerificationVerdictPropertiesVerdict);
QV_DEFINE_CODECS(EventFileWatcherUpdatedPropertiesEvent);
QV_DEFINE_CODECS(EventAgentThreadCreatedPropertiesStatus);
QV_DEFINE_CODECS(EventAgentCoordinatorDispatchUpdatedPropertiesStatus);
QV_DEFINE_CODECS(EventSessionPromptSuggestionPropertiesVariant);
QV_DEFINE_CODECS(PermissionReply);
QV_DEFINE_CODECS(RevertMode);
QV_DEFINE_CODECS(FindFileDirs);
QV_DEFINE_CODECS(FindFileType);

}  // namespace quelvarine
