// The straightforward search: every node lists every placement of its mover over the whole
// board and is saved and restored whole around each move. Far too slow to play with, it is
// the reference that the fast search (TessaronComputerFast.cpp) must agree with.
#include <cstring>

#include "Engine/Core/Debug.h"
#include "Game/Computer/TessaronComputerSearch.h"

namespace {

CompNode s_root;
CompNode s_saved[kCompSearchDepth + 1];
u32 s_seed[kCompSearchDepth + 1];
i32 s_bestValue = -kCompInfinity;
i32 s_bestIndex = -1;

void CopyNode(CompNode* dst, const CompNode* src) {
  dst->vars = src->vars;
  dst->count = src->count;
  dst->lastMover = src->lastMover;
  memcpy(dst->moves, src->moves, sizeof(CompPlayMove) * static_cast<size_t>(src->count));
}

}  // namespace

i32 ComputerGenerateMoves(CompPlayMove* moves, i8 player) {
  return CompListMovesFullScan(moves, player);
}

void ComputerInitNode(CompNode* node) {
  node->vars = gvars;
  node->count = ComputerGenerateMoves(node->moves, gvars.playerToMove);
}

i32 EvaluateNode(const CompNode* node, i32 moveIndex, i32 tiles, i32 extra) {
  if (moveIndex < 0) {
    DebugError("EvaluateNode", "Internal Error");
    return 0;
  }
  if (node->vars.playState != PS_NORMAL) {
    DebugError("EvaluateNode", "Internal Error 2 [ps = %d]", node->vars.playState);
    return 0;
  }
  return CompLeafValue(node->lastMover, tiles, extra);
}

i32 AlphaBeta(CompNode* node, i32 depth, i32 alpha, i32 beta, i32 moveIndex, i32 tiles,
              i32 extra) {
  if (depth <= 0) return EvaluateNode(node, moveIndex, tiles, extra);
  // A position where the mover has nothing to place is worth what the move into it was worth.
  if (node->count == 0) {
    return moveIndex < 0 ? alpha : EvaluateNode(node, moveIndex, tiles, extra);
  }
  CompNode* saved = &s_saved[depth];
  CopyNode(saved, node);
  const bool maximise = node->vars.playerToMove == CompSeat();
  for (i32 i = 0; i < saved->count; i++) {
    const CompPlayMove move = saved->moves[i];
    s_seed[depth - 1] = CompChildSeed(s_seed[depth], move);
    i32 t = 0;
    i32 e = 0;
    i32 mover = CompApplyMove(move, s_seed[depth - 1], &t, &e);
    ComputerInitNode(node);
    node->lastMover = static_cast<i8>(mover);
    i32 v = AlphaBeta(node, depth - 1, alpha, beta, i, t, e);
    if (maximise) {
      if (v > alpha) alpha = v;
    } else if (v < beta) {
      beta = v;
    }
    CopyNode(node, saved);
    CompUndoMove(node->vars, move.tile);
    if (depth == kCompSearchDepth && alpha > s_bestValue) {
      s_bestValue = alpha;
      s_bestIndex = i;
    }
    if (beta <= alpha) break;
  }
  return maximise ? alpha : beta;
}

CompSearchResult ComputerSearchStraightforward() {
  CompSearchScope scope;
  s_bestValue = -kCompInfinity;
  s_bestIndex = -1;
  s_seed[kCompSearchDepth] = CompRootSeed(&gvars);
  ComputerInitNode(&s_root);
  s_root.lastMover = -1;
  AlphaBeta(&s_root, kCompSearchDepth, -kCompInfinity, kCompInfinity, -1, 0, 0);
  return {s_bestIndex, s_bestValue, s_root.count};
}
