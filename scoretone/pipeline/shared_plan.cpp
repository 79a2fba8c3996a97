/*
 * Builds a SharedRender from a plan's Work, with `workers` in place of its job count.
 */
#include "pipeline/shared_plan.h"

#include "pipeline/plan_work.h"

namespace scoretone {

SharedRender share_out(const Plan& plan, unsigned workers) {
    const Plan::Work& work = plan.work();
    return SharedRender(work.score, work.render, work.lengths, workers);
}

}  // namespace scoretone
