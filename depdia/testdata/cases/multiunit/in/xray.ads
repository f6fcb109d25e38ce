package Xray is
end Xray;
