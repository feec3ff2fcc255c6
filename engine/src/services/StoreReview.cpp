/*
 * Settles an operation once; later calls are ignored, and an error drops the result.
 */
#include "engine/services/StoreReview.h"

void ReviewOperation::Finish(std::string error, std::shared_ptr<ReviewInfo> result) {
    if (m_Done) return;
    m_Done = true;
    m_Error = std::move(error);
    m_Result = m_Error.empty() ? std::move(result) : nullptr;
    completed.Invoke();
}
