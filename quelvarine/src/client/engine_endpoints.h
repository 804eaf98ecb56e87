#pragma once
// Every engine endpoint the application uses: method, path template, and whether the client's
// project folder is named. Only health and the route list go without it. The calls that answer
// only after the agent has run wait for that answer as long as it takes.
#include "quelvarine/src/client/endpoint.h"

namespace quelvarine::endpoints {

// Information
inline constexpr Endpoint kGlobalHealth{Method::Get, "/global/health", false};
inline constexpr Endpoint kDoc{Method::Get, "/doc", false};

// Sessions
inline constexpr Endpoint kSessionList{Method::Get, "/session"};
inline constexpr Endpoint kSessionCreate{Method::Post, "/session"};
inline constexpr Endpoint kSessionGet{Method::Get, "/session/{}"};
inline constexpr Endpoint kSessionUpdate{Method::Patch, "/session/{}"};
inline constexpr Endpoint kSessionDelete{Method::Delete, "/session/{}"};
inline constexpr Endpoint kSessionFork{Method::Post, "/session/{}/fork"};
inline constexpr Endpoint kSessionRevert{Method::Post, "/session/{}/revert"};
inline constexpr Endpoint kSessionUnrevert{Method::Post, "/session/{}/unrevert"};
inline constexpr Endpoint kSessionSummarize{
    .method = Method::Post, .path = "/session/{}/summarize", .wait = Wait::UntilAgentDone};
inline constexpr Endpoint kSessionAbort{Method::Post, "/session/{}/abort"};

// Prompts, commands and session content
inline constexpr Endpoint kSessionPromptAsync{Method::Post, "/session/{}/prompt_async"};
inline constexpr Endpoint kSessionCommand{
    .method = Method::Post, .path = "/session/{}/command", .wait = Wait::UntilAgentDone};
inline constexpr Endpoint kSessionMessages{Method::Get, "/session/{}/message"};
inline constexpr Endpoint kSessionTodo{Method::Get, "/session/{}/todo"};
inline constexpr Endpoint kSessionDiff{Method::Get, "/session/{}/diff"};
inline constexpr Endpoint kSessionTaskOutput{Method::Get, "/session/{}/task/{}/output"};
inline constexpr Endpoint kSessionTaskBackground{Method::Post, "/session/{}/task/{}/background"};

// Questions, permissions, credentials and MCP servers
inline constexpr Endpoint kQuestionList{Method::Get, "/question"};
inline constexpr Endpoint kQuestionReply{Method::Post, "/question/{}/reply"};
inline constexpr Endpoint kQuestionReject{Method::Post, "/question/{}/reject"};
inline constexpr Endpoint kPermissionList{Method::Get, "/permission"};
inline constexpr Endpoint kPermissionReply{Method::Post, "/permission/{}/reply"};
inline constexpr Endpoint kAuthSet{Method::Put, "/auth/{}"};
inline constexpr Endpoint kAuthDelete{Method::Delete, "/auth/{}"};
inline constexpr Endpoint kMcpStatus{Method::Get, "/mcp"};
inline constexpr Endpoint kMcpConnect{Method::Post, "/mcp/{}/connect"};
inline constexpr Endpoint kMcpDisconnect{Method::Post, "/mcp/{}/disconnect"};

// Configuration and catalogues
inline constexpr Endpoint kConfigGet{Method::Get, "/config"};
inline constexpr Endpoint kConfigProviders{Method::Get, "/config/providers"};
inline constexpr Endpoint kProviderList{Method::Get, "/provider"};
inline constexpr Endpoint kAgentList{Method::Get, "/agent"};
inline constexpr Endpoint kCommandList{Method::Get, "/command"};

// Plugins and file search
inline constexpr Endpoint kPluginInstalled{Method::Get, "/plugin/installed"};
inline constexpr Endpoint kPluginEnable{Method::Post, "/plugin/enable"};
inline constexpr Endpoint kPluginRemove{Method::Post, "/plugin/remove"};
inline constexpr Endpoint kFindFile{Method::Get, "/find/file"};

// Memory
inline constexpr Endpoint kMemoryList{Method::Get, "/memory"};
inline constexpr Endpoint kMemorySearch{Method::Get, "/memory/search"};
inline constexpr Endpoint kMemoryForget{Method::Post, "/memory/forget"};

// Remote bridge and worktrees
inline constexpr Endpoint kRemoteBridgeEnroll{Method::Post, "/remote-bridge/enroll"};
inline constexpr Endpoint kRemoteBridgeDevices{Method::Get, "/remote-bridge/devices"};
inline constexpr Endpoint kRemoteBridgeRevoke{Method::Post, "/remote-bridge/devices/{}/revoke"};
inline constexpr Endpoint kWorktreeCreate{Method::Post, "/experimental/worktree"};

}  // namespace quelvarine::endpoints
