#pragma once
// The product-line and revenue-line trees driven as the search window drives them: kind 0 the
// lines of manufacturing and mining, 1 those of trade, accommodation and food services, 2 the
// revenue lines of the other sectors.

#include "loaderwalk.h"

#include "refdata/ddnames.h"
#include "trees/industrytree.h"

namespace nelbo::test {

inline LoaderWalk productLineWalk(int kind, int batchCount)
{
    return LoaderWalk(
        [kind](TreeNode* node, bool& answer) {
            if (kind == 2)
                RevLinePrepare(node, answer, TblPRODSERV);
            else
                ProdLinePrepare(node, answer, TblPRODSERV, kind == 0);
        },
        [kind](FetchBuffer& buffer) {
            if (kind == 2)
                RevLineFetch(buffer);
            else
                ProdLineFetch(buffer, kind == 0);
        },
        batchCount);
}

} // namespace nelbo::test
