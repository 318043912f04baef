#pragma once
// "03_Title": the way to the mode select, the score screen and the options.
#include "rules/singleton_component.h"

namespace bolubo {

class TitleManager : public SingletonComponent<TitleManager> {
public:
    bool m_doOnceFlg = false;  // set once a scene change has been asked for

    void Start() override;

    void OnStartButton();
    void OnScoreButton();
    void OnOptionButton();

private:
    engine::Task Begin();
    void GoTo(const char* scene);
};

}  // namespace bolubo
