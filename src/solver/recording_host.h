// A host without a screen or a keyboard: keeps the status lines and the iteration table's rows
// as the iteration reports them, and answers every poll with go on (or with the answers given
// for chosen polls). For a program or a test that runs the calculation by itself.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "solver/iteration_host.h"

namespace vork {

class RecordingHost : public IterationHost {
 public:
  void ShowStatus(std::string_view message) override { statuses_.emplace_back(message); }
  void ShowTableHead() override { ++table_heads_; }
  void ShowTableRow(const IterationRow& row) override { rows_.push_back(row); }
  void ClearTableRows() override {
    rows_.clear();
    ++clears_;
  }
  PollAnswer Poll(bool damping_may_change) override {
    ++polls_;
    if (damping_may_change) ++damping_polls_;
    const auto answer = answers_.find(polls_);
    return answer == answers_.end() ? PollAnswer{} : answer->second;
  }

  // The answer to give at the n-th poll (from 1).
  void AnswerPoll(long n, PollAnswer answer) { answers_[n] = answer; }

  const std::vector<std::string>& statuses() const { return statuses_; }
  // The rows shown since the table was last cleared, the oldest first.
  const std::vector<IterationRow>& rows() const { return rows_; }
  int table_heads() const { return table_heads_; }
  int clears() const { return clears_; }
  long polls() const { return polls_; }
  // The polls made while the iteration would take a new damping factor.
  long damping_polls() const { return damping_polls_; }

 private:
  std::vector<std::string> statuses_;
  std::vector<IterationRow> rows_;
  std::map<long, PollAnswer> answers_;
  int table_heads_ = 0;
  int clears_ = 0;
  long polls_ = 0;
  long damping_polls_ = 0;
};

}  // namespace vork
