#pragma once

#include "Services/Backend/KilapoAPIError.h"
#include "Services/Backend/PaymentCreateRequest.h"
#include "Services/Backend/PaymentCreateResponse.h"
#include "Services/Backend/PhotoEmailRequest.h"
#include "Services/Backend/TransactionStatusResponse.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <tl/expected.hpp>

// The operator's backend as the booth's services see it. Each call is one attempt, authorised
// by the access key given to it; the client holds no credentials. Arguments are taken by
// value because the calls are coroutines that outlive the caller's temporaries.
class KilapoAPI {
public:
    template <typename T> using Result = tl::expected<T, KilapoAPIError>;

    virtual ~KilapoAPI() = default;

    virtual QCoro::Task<Result<PaymentCreateResponse>> createPayment(PaymentCreateRequest request,
                                                                     QString accessKey) = 0;
    virtual QCoro::Task<Result<TransactionStatusResponse>>
    checkTransaction(QString paymentTransactionId, QString accessKey, QString deviceId) = 0;
    // Any 2xx answer is success; its body is not read.
    virtual QCoro::Task<Result<void>> sendPhotoEmail(PhotoEmailRequest request,
                                                     QString accessKey) = 0;
    // The HTTP status of whatever answer came, 2xx or not; never fails with `rejected`.
    virtual QCoro::Task<Result<int>> probe(QString accessKey, QString deviceId) = 0;
};
