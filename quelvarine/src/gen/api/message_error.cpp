#include "quelvarine/src/gen/api/message_error.h"

#include "quelvarine/src/gen/api/codec.h"

namespace quelvarine {

QV_RECORD(ProviderAuthErrorData, field<&ProviderAuthErrorData::provider_id>("providerID"),
          field<&ProviderAuthErrorData::message>("message"));

QV_RECORD(UnknownErrorData, field<&UnknownErrorData::message>("message"));

QV_RECORD(MessageOutputLengthErrorData, field<&MessageOutputLengthErrorData::message>("message"));

QV_RECORD(ApiErrorData, field<&ApiErrorData::message>("message"),
          field<&ApiErrorData::status_code>("statusCode"),
          field<&ApiErrorData::is_retryable>("isRetryable"),
          field<&ApiErrorData::response_headers>("responseHeaders"),
          field<&ApiErrorData::response_body>("responseBody"),
          field<&ApiErrorData::metadata>("metadata"));

QV_RECORD(StructuredOutputErrorData, field<&StructuredOutputErrorData::message>("message"),
          field<&StructuredOutputErrorData::retries>("retries"));

QV_RECORD(ProviderAuthError, field<&ProviderAuthError::data>("data"));
QV_RECORD(UnknownError, field<&UnknownError::data>("data"));
QV_RECORD(MessageOutputLengthError, field<&MessageOutputLengthError::data>("data"));
QV_RECORD(MessageAbortedError, field<&MessageAbortedError::data>("data"));
QV_RECORD_TABLE(ApiError, make_table("ApiError", {field<&ApiError::data>("data")})
                              .with_fixed("name", "APIError"));
QV_RECORD(StructuredOutputError, field<&StructuredOutputError::data>("data"));

// The one tag not spelled like its record is "APIError".
QV_TAGGED_UNION(MessageError, "name", variant<ProviderAuthError>("ProviderAuthError"),
                variant<UnknownError>("UnknownError"),
                variant<MessageOutputLengthError>("MessageOutputLengthError"),
                variant<MessageAbortedError>("MessageAbortedError"), variant<ApiError>("APIError"),
                variant<StructuredOutputError>("StructuredOutputError"));

}  // namespace quelvarine
