#pragma once
// Stands in for the platform's review dialog: the desktop's is a card on the
// canvas (ReviewCard); a headless run's is a viewer that leaves it after a
// while (HeadlessReviewViewer). Main thread only.
class ReviewPresenter {
public:
    virtual ~ReviewPresenter() = default;
    virtual void Open() = 0;
    virtual void Update(float unscaledDeltaTime) = 0;
    // The player is done with the dialog (rated, or closed it).
    virtual bool Finished() const = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
};
