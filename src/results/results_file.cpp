// The results file for the menu program: title, header, node list,
// element-detail list and sprinkler list. Writing it also settles two things in the model for
// the rest of the run: the reserved node number 10000 gives way to its alias, and a node's
// positive outflow stands on every one of its rows.
#include "results/results_file.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <mutex>
#include <string_view>
#include <vector>

#include "common/conversions.h"
#include "common/fault.h"
#include "common/helper_threads.h"
#include "results/element_detail.h"
#include "results/item_line.h"
#include "results/row_index.h"
#include "results/row_lookup.h"

namespace vork {
namespace {

// The results file line by line: each line is built at the end of one text and written with
// the lines before it once the text passes a few tens of kilobytes, and at the end. Should a
// fault end the run on the way, the complete lines are still written, the line being built not,
// as when each line goes to the file on its own.
class LineWriter {
 public:
  explicit LineWriter(TextSink& file) : file_(file) {}
  ~LineWriter() {
    try {
      WriteCompleteLines();
    } catch (const Fault&) {
      // the fault that ended the run stands; the file keeps what it could take
    }
  }
  LineWriter(const LineWriter&) = delete;
  LineWriter& operator=(const LineWriter&) = delete;

  // The line being built.
  std::string& Text() { return text_; }
  void EndLine() {
    text_.append(kLineEnd);
    complete_ = text_.size();
    if (complete_ >= kChunkBytes) WriteCompleteLines();
  }
  // Complete lines made elsewhere, taken as though each had been built here in turn: the same
  // bytes go to the file in the same writes. Only between two lines.
  void TakeLines(std::string_view lines) {
    while (!lines.empty()) {
      const size_t missing = kChunkBytes - complete_;
      if (lines.size() < missing) {
        text_.append(lines);
        complete_ = text_.size();
        return;
      }
      // The first line that ends at or past the chunk's size ends the write.
      const size_t from = missing >= kLineEnd.size() ? missing - kLineEnd.size() : 0;
      const size_t found = lines.find(kLineEnd, from);
      const size_t end = found == std::string_view::npos ? lines.size() : found + kLineEnd.size();
      text_.append(lines.substr(0, end));
      complete_ = text_.size();
      if (complete_ >= kChunkBytes) WriteCompleteLines();
      lines.remove_prefix(end);
    }
  }
  // Writes the complete lines.
  void Finish() { WriteCompleteLines(); }

 private:
  static constexpr size_t kChunkBytes = size_t{1} << 16;

  void WriteCompleteLines() {
    const size_t complete = complete_;
    if (complete == 0) return;
    complete_ = 0;
    file_.Write(std::string_view(text_).substr(0, complete));
    text_.erase(0, complete);
  }

  TextSink& file_;
  std::string text_;
  size_t complete_ = 0;  // the bytes of text_ that are complete lines
};

// Each line's values in the order results/results_layout.h names them.
void HeaderLine(const NetworkValues& v, const CalcParameters& p, float maximum_imbalance,
                std::string& text) {
  ItemLine line(text);
  line.Integer(v.RowCount).Integer(RoundToInteger(p.TmpItem7 + 1.0));
  line.Real(v.DesignNode).Real(v.SupplyNode1).Real(v.SupplyNode2).Real(v.SupplyNode3);
  line.Integer(v.CalcMode).Real(v.AllowableImbalance).Real(maximum_imbalance);
  line.Real(v.AverageImbalance).Integer(p.TmpItem8).Real(v.DesignPressure);
  line.Integer(p.UserSelectedNode);
}

void ReplaceReservedNode(float& node, float alias) {
  if (node == kReservedNode) node = alias;
}

// A row's node-list line, after its node numbers have given up the reserved number. A supply's
// own rows show the water it delivers as a negative outflow.
void NodeLine(NetworkModel& net, float alias, int row, std::string& text) {
  ElementTable& table = net.Elements;
  ReplaceReservedNode(table.At(row, col::kOwnNode), alias);
  ReplaceReservedNode(table.At(row, col::kFarNode), alias);
  const float outflow = SupplyNumber(net.Values, table.At(row, col::kOwnNode)) != 0
                            ? -std::fabs(table.At(row, col::kFlow))
                            : table.At(row, col::kOutflow);
  ItemLine line(text);
  line.Real(table.At(row, col::kOwnNode))
      .Real(table.At(row, col::kFarNode))
      .Real(table.At(row, col::kFlow));
  line.Real(table.At(row, col::kDischarge)).Real(outflow);
  line.Real(StoreReal(static_cast<double>(table.At(row, col::kOwnHead)) -
                      table.At(row, col::kElevation)));
}

// Every row of a node that has a positive outflow on some row takes the outflow of the first
// such row, so that each of its rows reports the node's draw.
void SpreadOutflows(NetworkModel& net) {
  ElementTable& table = net.Elements;
  const int rows = net.Values.RowCount;
  const RowIndex drawing = RowIndex::ByNodeWhere(
      table, rows, col::kOwnNode,
      [](const ElementTable& t, int row) { return t.At(row, col::kOutflow) > 0.0f; });
  // The first such row keeps its own outflow, so the rows before it read it unchanged.
  for (int row = 1; row <= rows; ++row) {
    if (const int first = drawing.FirstFrom(table.At(row, col::kOwnNode)); first != 0) {
      table.At(row, col::kOutflow) = table.At(first, col::kOutflow);
    }
  }
}

// How the lines of a network's rows are made: in pieces of `rows` rows on the helper threads
// for a network of more than one piece, else in one piece on this thread.
struct RowPieces {
  RowPieces(int row_count, int piece_rows)
      : helpers(piece_rows > 0 && row_count > piece_rows ? HelperThreads::Get() : nullptr),
        rows(helpers != nullptr ? piece_rows : row_count),
        count(helpers != nullptr ? (row_count + piece_rows - 1) / piece_rows : 1),
        last_row(row_count) {}
  int first(int k) const { return 1 + k * rows; }
  int last(int k) const { return std::min(last_row, (k + 1) * rows); }

  HelperThreads* helpers;
  int rows, count, last_row;
};

// The complete lines of a piece made apart, and the fault that ended the piece at the line after
// them, if one did.
struct LinePiece {
  std::string lines;
  std::exception_ptr fault;
};

// Takes made pieces into a line writer in their order as they are made, on whichever thread has
// made the piece that comes next, so that their writing goes on beside the making of the pieces
// after them. One thread takes at a time; a fault in a piece's lines or in their writing ends the
// taking at that piece.
class InOrderTaking {
 public:
  InOrderTaking(LineWriter& out, std::vector<LinePiece>& made)
      : out_(out), made_(made), ready_(made.size(), false) {}

  // Piece k is made: it and the made pieces after it are taken, unless a thread is taking.
  void Made(size_t k) {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      ready_[k] = true;
      if (taking_) return;
      taking_ = true;
    }
    for (;;) {
      size_t next;
      {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (fault_ || next_ == made_.size() || !ready_[next_]) {
          taking_ = false;
          return;
        }
        next = next_;
      }
      LinePiece& piece = made_[next];
      std::exception_ptr fault = piece.fault;
      try {
        out_.TakeLines(piece.lines);
      } catch (...) {
        fault = std::current_exception();
      }
      piece.lines = std::string();  // its memory for the pieces still to be made
      const std::lock_guard<std::mutex> lock(mutex_);
      if (fault) {
        fault_ = fault;
      } else {
        ++next_;
      }
    }
  }

  // Once every piece is made: the fault that ended the taking, if one did.
  const std::exception_ptr& fault() const { return fault_; }

 private:
  LineWriter& out_;
  std::vector<LinePiece>& made_;
  std::mutex mutex_;
  std::vector<bool> ready_;
  bool taking_ = false;
  size_t next_ = 0;  // the piece to take next
  std::exception_ptr fault_;
};

// One line per row, taken by `out` in row order: maker k (of pieces.count) appends the lines of
// piece k, `maker(row, text)` one row's line without its line end. A fault ends the list as it
// ends on one thread: the lines before the faulty row's are taken and its fault raised.
template <typename Maker>
void WriteRowLines(LineWriter& out, const RowPieces& pieces, std::vector<Maker>& makers) {
  if (pieces.helpers == nullptr) {
    for (int row = 1; row <= pieces.last_row; ++row) {
      makers[0](row, out.Text());
      out.EndLine();
    }
    return;
  }
  std::vector<LinePiece> made(static_cast<size_t>(pieces.count));
  InOrderTaking taking(out, made);
  pieces.helpers->Share(pieces.count, [&](int k) {
    LinePiece& piece = made[static_cast<size_t>(k)];
    Maker& maker = makers[static_cast<size_t>(k)];
    size_t complete = 0;
    try {
      for (int row = pieces.first(k); row <= pieces.last(k); ++row) {
        maker(row, piece.lines);
        piece.lines.append(kLineEnd);
        complete = piece.lines.size();
      }
    } catch (...) {
      piece.lines.resize(complete);
      piece.fault = std::current_exception();
    }
    taking.Made(static_cast<size_t>(k));
  });
  if (taking.fault()) std::rethrow_exception(taking.fault());
}

// The outflows spread and the detail lines' indexes made, side by side on the helper threads
// where the lines are made in pieces: the indexes read the node numbers and K-factors, the
// spread writes only outflows. A failure is raised as in the order on one thread.
void SpreadBesideIndexes(NetworkModel& net, const RowPieces& pieces, DetailRows& detail_rows) {
  if (pieces.helpers == nullptr) {
    SpreadOutflows(net);
    detail_rows = DetailRows(net);
    return;
  }
  const ElementTable& table = net.Elements;
  const int rows = net.Values.RowCount;
  std::exception_ptr failures[4];
  pieces.helpers->Share(4, [&](int k) {
    try {
      switch (k) {
        case 0:
          SpreadOutflows(net);
          break;
        case 1:
          detail_rows.own_node = RowIndex::ByNode(table, rows, col::kOwnNode);
          break;
        case 2:
          detail_rows.own_sprinkler = RowIndex::ByNode(table, rows, col::kOwnNode, true);
          break;
        default:
          detail_rows.element_ends = RowIndex::ByElementEnds(table, rows);
          break;
      }
    } catch (...) {
      failures[k] = std::current_exception();
    }
  });
  for (const std::exception_ptr& failure : failures) {
    if (failure) std::rethrow_exception(failure);
  }
}

// A node-list line maker: every row's line on its own.
struct NodeLineMaker {
  NetworkModel& net;
  float alias;
  void operator()(int row, std::string& text) const { NodeLine(net, alias, row, text); }
};

// A detail line maker for one piece: the C-factor memory as the rows before left it, and powers
// of its own.
struct DetailLineMaker {
  const NetworkModel& net;
  const CalcParameters& params;
  const DetailRows& rows;
  ResultsState& results;
  DetailPowers powers;
  void operator()(int row, std::string& text) {
    ElementDetailLine(net, params, results, rows, powers, row, text);
  }
};

// The detail lines. Each piece's C-factor memory starts as the rows before it leave it, and the
// run's is left as the last row leaves it; a fault, which ends the run, leaves it as it was.
void WriteDetailLines(LineWriter& out, const NetworkModel& net, const CalcParameters& params,
                      const DetailRows& detail_rows, ResultsState& results) {
  const RowPieces pieces(net.Values.RowCount, results.SharedPieceRows);
  std::vector<ResultsState> states(static_cast<size_t>(pieces.count), results);
  if (pieces.count > 1) {
    ResultsState scan = results;
    for (int row = 1; row <= pieces.last_row; ++row) {
      if ((row - 1) % pieces.rows == 0) {
        states[static_cast<size_t>((row - 1) / pieces.rows)].LastCFactor = scan.LastCFactor;
      }
      RowCFactor(net.Elements, row, params.DefaultCFactor, scan);
    }
  }
  std::vector<DetailLineMaker> makers;
  makers.reserve(states.size());
  for (ResultsState& state : states) makers.push_back({net, params, detail_rows, state, {}});
  WriteRowLines(out, pieces, makers);
  results = states.back();
}

void SprinklerLine(float node, float pressure, float flow, float k_factor, std::string& text) {
  ItemLine(text).Real(node).Real(pressure).Real(flow).Real(k_factor);
}

// One line per sprinkler row in row order; in a design-node calculation the design sprinkler's
// line stands before the first sprinkler of a higher node number, or last.
void WriteSprinklerList(const NetworkModel& net, LineWriter& out) {
  const ElementTable& table = net.Elements;
  const NetworkValues& v = net.Values;
  std::string design_line;
  SprinklerLine(v.DesignNode, v.DesignPressure, v.DesignFlow, v.DesignKFactor, design_line);
  bool design_pending = v.CalcMode == 1;
  for (int row = 1; row <= v.RowCount; ++row) {
    if (table.At(row, col::kKFactor) == 0.0f) continue;
    if (design_pending && table.At(row, col::kOwnNode) > v.DesignNode) {
      out.Text() += design_line;
      out.EndLine();
      design_pending = false;
    }
    SprinklerLine(table.At(row, col::kOwnNode), table.At(row, col::kPressure),
                  table.At(row, col::kDischarge), SprinklerKFactor(v, table.At(row, col::kKFactor)),
                  out.Text());
    out.EndLine();
  }
  if (design_pending) {
    out.Text() += design_line;
    out.EndLine();
  }
}

}  // namespace

void WriteResults(TextSink& file, NetworkModel& net, const CalcParameters& params,
                  float maximum_imbalance, ResultsState& results) {
  LineWriter out(file);
  ReplaceReservedNode(net.Values.SupplyNode1, params.ReservedNodeAlias);
  out.Text().append("\"").append(params.ProjectTitle).append("\"");
  out.EndLine();
  HeaderLine(net.Values, params, maximum_imbalance, out.Text());
  out.EndLine();
  const RowPieces pieces(net.Values.RowCount, results.SharedPieceRows);
  std::vector<NodeLineMaker> node_makers(static_cast<size_t>(pieces.count),
                                         {net, params.ReservedNodeAlias});
  WriteRowLines(out, pieces, node_makers);
  DetailRows detail_rows;
  SpreadBesideIndexes(net, pieces, detail_rows);
  WriteDetailLines(out, net, params, detail_rows, results);
  WriteSprinklerList(net, out);
  out.Finish();
}

}  // namespace vork
