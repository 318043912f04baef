#pragma once
// The score record of a round: score, high score, chain counter, the mode's multiplier and the
// clear sizes waiting to be scored.
#include <vector>

namespace bolubo {

class ScoreData {
public:
    int MAX_SCORE = 999999999;

    int HighScore() const { return m_highScore; }
    void SetHighScore(int v) { m_highScore = v; }
    int Score() const { return m_score; }
    void SetScore(int v) { m_score = v; }
    int Chain() const { return m_chain; }
    void SetChain(int v) { m_chain = v; }
    const std::vector<int>& Delete() const { return m_delete; }
    int Magnification() const { return m_magnification; }
    int DeleteCount() const { return m_deleteCount; }

    void Initialize();
    // num is the running total of poins marked in the current step.
    void AddDeleteNum(int num);
    void AddScore();
    void AddChain(int num) { m_chain += num; }
    void ClearDeleteNum() { m_delete.clear(); }

private:
    int m_score = 0;
    int m_highScore = 0;
    int m_chain = 0;
    int m_magnification = 0;
    std::vector<int> m_delete;
    int m_deleteCount = 0;
};

}  // namespace bolubo
