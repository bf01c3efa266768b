#include "tests/support/script_world.h"

#include "character/player/player.h"
#include "character/script/trigger.h"
#include "services/core/util.h"

namespace {

FakeWorld* Installed = nullptr;

ExprValue Pop() {
    ExprValue v{};
    if (!ExprPop(&v.value, &v.type)) v.type = kValueBottom;
    return v;
}

void Push(const ExprValue& v) {
    ExprPush(v.value, v.type);
}

void Eval(Player* player, const Trigger* trigger) {
    FakeWorld& world = *Installed;
    world.evaluated.push_back(trigger->code);
    if (trigger->redirect != 0) {
        int32_t id = 0;
        if (trigger->redirectId.count != 0) id = ExprEvalInt(player, &trigger->redirectId, 1);
        if (!world.found.count({trigger->redirect, id})) {
            for (int n = TrigArgCount(trigger->code); n > 0; --n) Pop();
            ExprPushBottom();
            return;
        }
    }
    switch (trigger->code) {
        case 343:
        case 344:
        case 345:
        case 346: {
            ExprValue index = Pop();
            if (index.type == kValueBottom || !player) {
                ExprPushBottom();
                return;
            }
            int32_t i = index.type == kValueFloat ? FloatToIntSat(index.value.f) : index.value.i;
            const int32_t sizes[] = {kPlayerVarCount, kPlayerFvarCount, kPlayerSysVarCount,
                                     kPlayerSysVarCount};
            if (i < 0 || i >= sizes[trigger->code - 343]) {
                ExprPushBottom();
                return;
            }
            switch (trigger->code) {
                case 343:
                    ExprPushInt(player->var[i]);
                    break;
                case 344:
                    ExprPushFloat(player->fvar[i]);
                    break;
                case 345:
                    ExprPushInt(player->sysvar[i]);
                    break;
                default:
                    ExprPushFloat(player->sysfvar[i]);
                    break;
            }
            return;
        }
        case 305: {
            ExprValue otherwise = Pop();
            ExprValue then = Pop();
            ExprValue condition = Pop();
            Push(condition.value.i != 0 ? then : otherwise);
            return;
        }
        default:
            break;
    }
    for (int n = TrigArgCount(trigger->code); n > 0; --n) Pop();
    auto it = world.values.find(trigger->code);
    if (it == world.values.end()) {
        ExprPushBottom();
    } else {
        Push(it->second);
    }
}

}  // namespace

void FakeWorldInstall(FakeWorld* world) {
    Installed = world;
    ExprTriggerEval = world ? Eval : nullptr;
}
