// brixel-fight in a browser page: main() only sets the host going; the page's animation
// frames run the game from then on, and the runtime stays alive after main returns.
#include "app/web/WebHost.h"

int main() {
    BrixelWeb::WebHost::Begin();
    return 0;
}
