// Shows a picture the user picks: displayPic copies it into the page's own
// img folder and answers its address.
import { call } from "../core/host.js";
import { attempt } from "../core/report.js";
import { pageLog } from "../core/log.js";
import { checked } from "../core/replies.js";
import { el } from "../ui/dom.js";
import { openDialog } from "../ui/dialogs.js";
import { notify } from "../ui/notify.js";

const tag = "app.js";

// "img/<file name>" with the name as it is; the address escapes it.
function addressOf(img) {
  const slash = img.indexOf("/");
  return `${img.slice(0, slash + 1)}${encodeURIComponent(img.slice(slash + 1))}?shown=${Date.now()}`;
}

export function showPicture() {
  return attempt(tag, "Could not show the picture", async () => {
    const reply = await call("displayPic");
    if (reply?.success === false && reply.error === "Canceled request") {
      notify.info("No picture was chosen");
      return;
    }
    checked(reply);
    pageLog(tag, "picture shown", reply.img);
    const image = el("img.picture", { src: addressOf(reply.img), alt: reply.img });
    image.addEventListener("error", () => notify.error(`The page cannot load ${reply.img}`));
    await openDialog({ title: reply.img.slice(reply.img.indexOf("/") + 1), className: "picture-dialog", body: image });
  });
}
