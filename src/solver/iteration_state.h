// State of the nodal Newton iteration, and what it is started with: plain data.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "solver/elimination.h"
#include "solver/sparse_matrix.h"

namespace vork {

// What the iteration is given besides the network: the damping factor it starts from and the
// floor under it (0: chosen for the size of the network, and 4), and the C-factor of the pipes
// of type code 1.
struct IterationSettings {
  float DampingFactor = 0;
  float MinDampingFactor = 0;
  int16_t DefaultCFactor = 0;
};

struct IterationState {
  // The damping factor and its floor, from the settings; changed by the step control and by a
  // new factor the host gives.
  float DampingFactor = 0;
  float MinDampingFactor = 0;
  int16_t NodeCount = 0;
  int16_t EquationCount = 0;
  int16_t IterationNumber = 0;
  float OutOfTolerance = 1.0f;
  float SettleCount = 1.0f;
  float PreviousAverageImbalance = 500.0f;
  float RelaxationFactor = 0.0f;
  float InitialDampingFactor = 0.0f;
  float MaximumImbalance = 0.0f;
  int16_t IterationActive = 0;
  int32_t IterationsInAll = 0;  // of both tries, for the record: IterationNumber starts again

  // Node work arrays, indices 0 to B. NodeMatrix holds rows and columns 1 to B by the entries
  // the equation build writes; NodeNumber(j) is the node number of unknown j.
  int Bound = -1;
  SparseMatrix NodeMatrix;
  std::vector<float> NodeNumber;
  std::vector<float> NodeImbalance;
  std::vector<float> NodeCorrection;
  std::vector<int16_t> PivotOrder;
  std::vector<float> RowScale;
  std::vector<float> CorrectionSign;

  // Unknown index of each row's own and far node (0: a boundary node of given head), found once
  // after numbering. The node list never changes, so every later search would find the same.
  // The equation build resumes its searches from the previous row; the head update searches
  // from the first unknown.
  std::vector<int16_t> BuildOwnUnknown;
  std::vector<int16_t> BuildFarUnknown;
  std::vector<int16_t> UpdateOwnUnknown;
  std::vector<int16_t> UpdateFarUnknown;
  // Where the build's own and far entry of each row stand in the matrix row, found after a
  // build that made new positions; good while the matrix keeps that pattern generation.
  std::vector<int32_t> BuildOwnPlace;
  std::vector<int32_t> BuildFarPlace;
  uint64_t BuildPlacesGeneration = 0;

  // Per row: the pipe law met a head difference of exactly 0 in this element pass and drove
  // the flow with 1E-06 psi instead. Such a flow is made up and says nothing about the network.
  std::vector<uint8_t> HeadDifferenceReplaced;

  // Per row: the conductance the pipe law last met and its power 0.5405, the part of every
  // derivative that the heads do not change; worked again whenever the conductance differs.
  // With it the head difference of the row's last worked flow, and that flow and derivative:
  // a row whose heads have not moved since takes them again rather than two more powers (about
  // a quarter of a tree's rows over a calculation, a twentieth of a gridded system's).
  struct KeptPipeLaw {
    float conductance = 0;
    bool known = false;
    double power = 0;
    bool flow_known = false;
    float drop = 0;  // signed, after a level pipe's stand-in difference
    float flow = 0;
    float derivative = 0;
  };
  std::vector<KeptPipeLaw> KeptPipeLaws;

  // The element pass of a large network is shared with the helper threads, in chunks of this many
  // rows; 0 keeps every pass on this thread alone.
  int SharedPassChunkRows = 512;

  // A flat start (every head equal) gives enormous derivatives and tiny first corrections, so
  // the first linear step looks converged with the heads untouched. Until the iteration has
  // taken one real step, a converged-looking step is accepted only when what the given-head
  // nodes really deliver meets the demand. HoldFlatStarts off gives the unguarded rule.
  bool HasMoved = false;
  bool HoldFlatStarts = true;

  // Level rows' made-up flows, checked on a step within tolerance (level_row_flows.h): the
  // equation of each row, the right-hand side as built and its solution without those flows.
  // Once they matter, NoFlowOnLevelRows holds for the rest of the run. TakeLevelFlowsAway off
  // gives the unchecked rule.
  bool NoFlowOnLevelRows = false;
  bool TakeLevelFlowsAway = true;
  std::vector<int16_t> RowEquation;
  std::vector<float> BuiltImbalance;
  std::vector<float> LevelCorrection;

  // Still water (still_water.h): the dead-end parts of the network that draw no water carry
  // none, and their heads are their attachment's. Per row: whether it belongs to such a part
  // (no flow, no derivative), and whether it is the first row of a still node (whose equation
  // then holds its correction at 0); the head copies made after convergence, parent before
  // child. SettleStillWater off gives the plain pipe law on every row.
  bool SettleStillWater = true;
  bool HasStillWater = false;
  std::vector<uint8_t> StillRow;
  std::vector<uint8_t> StillNodeFirstRow;
  struct StillHeadCopy {
    int16_t row;         // the row whose column is set
    int16_t column;      // the own head's or the far head's
    int16_t source_row;  // the still node's row to its parent: the parent's head as its far head
  };
  std::vector<StillHeadCopy> StillHeadCopies;

  // The second try (second_try.h): the start estimates kept for it, whether it is still to
  // come, whether it runs (the stiffer iteration, with each sprinkler row's own derivative
  // 0.5 x discharge / pressure in the matrix), the step control's report of a divergence left
  // to the iteration, and the stall count. TryStifferIteration off gives the single try.
  bool TryStifferIteration = true;
  bool SecondTryPending = false;
  bool StiffIteration = false;
  bool Diverged = false;
  std::vector<float> StartEstimates;  // columns 6 and 9 of row e at 2e and 2e + 1
  float StartInflow = 0;
  float LowestAverageImbalance = -1;
  int16_t IterationsSinceLowest = 0;
  std::vector<float> SprinklerDerivative;

  // The elimination the linear step hands the matrix to, with its factors and structure kept
  // from one step to the next; made at the first linear step unless one was put here before.
  std::shared_ptr<Elimination> Solver;
};

}  // namespace vork
